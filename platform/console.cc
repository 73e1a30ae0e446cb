#include "platform/console.h"

#include <langinfo.h>
#include <unistd.h>

#include <cstring>

#include "platform/cp437.h"
#include "platform/fd_io.h"

namespace platform {

bool locale_is_utf8() {
  const char* set = nl_langinfo(CODESET);
  return set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

Console::Console(int fd) : fd_(fd), translate_(locale_is_utf8()) {}

Console::~Console() { flush(); }

void Console::write(std::string_view cp437) {
  if (translate_) {
    pending_ += cp437_to_utf8(cp437);
  } else {
    pending_.append(cp437);
  }
  if (pending_.size() >= 8192) flush();
}

void Console::write_caller_text(std::string_view cp437) {
  if (translate_) {
    write(cp437);
    return;
  }
  std::string shown(cp437);
  for (char& ch : shown) {
    unsigned char b = static_cast<unsigned char>(ch);
    if (b >= 128 && b <= 159) ch = '?';
  }
  write(shown);
}

void Console::write_raw(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() >= 8192) flush();
}

void Console::flush_if_terminal() {
  if (is_terminal_ < 0) is_terminal_ = isatty(fd_) ? 1 : 0;
  if (is_terminal_ == 1) flush();
}

void Console::flush() {
  write_all(fd_, pending_);  // a console's failure is not the run's
  pending_.clear();
}

}  // namespace platform
