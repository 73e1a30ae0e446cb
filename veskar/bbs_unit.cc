#include "veskar/bbs_unit.h"

#include "platform/clock.h"

namespace veskar {
namespace {

// The stored message: character i (from 1) is kept as its code plus i, so
// that it does not stand in the program file as plain text.
constexpr unsigned char kStoredMessage[] = {
    0x55, 0x6a, 0x64, 0x72, 0x70, 0x79, 0x27, 0x7c, 0x78, 0x2a, 0x70, 0x82, 0x72, 0x80,
    0x88, 0x30, 0x84, 0x8b, 0x86, 0x83, 0x85, 0x36, 0x8e, 0x80, 0x88, 0x3a, 0x8d, 0x91,
    0x8b, 0x91, 0x3f, 0x94, 0x89, 0x8b, 0x96, 0x44, 0x9a, 0x94, 0x90, 0x9c, 0x57};

std::string decoded_message() {
  std::string out;
  for (size_t i = 0; i < sizeof kStoredMessage; ++i) {
    out += static_cast<char>(kStoredMessage[i] - (i + 1));
  }
  return out;
}

}  // namespace

std::string start_notice(const std::tm& date) {
  if (date.tm_year != 88 || date.tm_mon != 3 || date.tm_mday != 4) return "";
  return "\nBBS interface unit version 1.03 for Opus-CBCS 1.0x, control file version 14\n\n" +
         decoded_message() + "\n\n";
}

void start_bbs_unit(terminal::Console& console, IoLatch* latch) {
  latch->clear();
  std::string notice = start_notice(platform::local_now());
  if (notice.empty()) return;
  console.write(notice);
  console.flush();
  platform::sleep_ms(1000);
}

}  // namespace veskar
