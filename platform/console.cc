#include "platform/console.h"

#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/console_filter.h"
#include "platform/cp437.h"
#include "platform/fd_io.h"
#include "platform/process.h"
#include "platform/safe_text.h"

namespace platform {
namespace {

volatile sig_atomic_t decided_mode = -1;

// The plain line of standard output that has not gone out yet, kept where
// the end of the run can write it without allocating (it may be a signal's).
char held_line[1024];
volatile sig_atomic_t held_length = 0;

void keep_held_line(const std::string& line) {
  held_length = 0;
  size_t n = std::min(line.size(), sizeof held_line);
  std::memcpy(held_line, line.data(), n);
  held_length = static_cast<sig_atomic_t>(n);
}

// Writes the last plain line at the end of the run, so that it is not lost
// and what follows in a log (an error report) starts a line of its own.
void write_held_line() {
  size_t n = static_cast<size_t>(held_length);
  held_length = 0;
  if (n > 0) write_all(STDOUT_FILENO, std::string_view(held_line, n));
}

}  // namespace

bool locale_is_utf8() {
  const char* set = nl_langinfo(CODESET);
  return set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

ConsoleMode choose_console_mode(bool stdout_is_terminal, const char* term, const char* no_color) {
  bool no_term = term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
  if (!stdout_is_terminal && no_term) return ConsoleMode::kPlain;
  if (no_color != nullptr && *no_color != '\0') return ConsoleMode::kNoColour;
  return ConsoleMode::kTerminal;
}

ConsoleMode console_mode() {
  if (decided_mode < 0) {
    decided_mode = static_cast<int>(choose_console_mode(
        isatty(STDOUT_FILENO) == 1, std::getenv("TERM"), std::getenv("NO_COLOR")));
  }
  return static_cast<ConsoleMode>(decided_mode);
}

Console::Console(int fd)
    : Console(fd, locale_is_utf8(), fd == STDOUT_FILENO ? console_mode() : ConsoleMode::kTerminal) {
}

Console::Console(int fd, bool translate, ConsoleMode mode)
    : fd_(fd), translate_(translate), mode_(mode) {
  if (mode_ != ConsoleMode::kTerminal) {
    filter_ = std::make_unique<ConsoleFilter>(mode_, translate_);
  }
  if (mode_ == ConsoleMode::kPlain && fd_ == STDOUT_FILENO) add_exit_hook(write_held_line);
}

Console::~Console() {
  if (filter_) filter_->end(&pending_);
  flush();
}

void Console::append(std::string_view bytes) {
  if (filter_) {
    filter_->filter(bytes, &pending_);
  } else {
    pending_.append(bytes);
  }
  if (pending_.size() >= 8192) flush();
}

void Console::write(std::string_view cp437) {
  if (translate_) {
    append(cp437_to_utf8(cp437));
  } else {
    append(cp437);
  }
}

void Console::write_caller_text(std::string_view cp437) {
  std::string shown;
  append_safe_text(&shown, cp437, Charset::kCp437, translate_);
  append(shown);
}

void Console::write_raw(std::string_view bytes) { append(bytes); }

void Console::flush_if_terminal() {
  if (is_terminal_ < 0) is_terminal_ = isatty(fd_) ? 1 : 0;
  if (is_terminal_ == 1) flush();
}

void Console::flush() {
  write_all(fd_, pending_);  // a console's failure is not the run's
  pending_.clear();
  if (mode_ == ConsoleMode::kPlain && fd_ == STDOUT_FILENO) keep_held_line(filter_->held_line());
}

}  // namespace platform
