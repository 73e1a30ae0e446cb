// Fuzzes veskar's scan of the system log into today's callers list. Any log,
// from any resume offset, must scan without fault into rows that each end in
// CR LF; today's first call, when found, lies inside the scanned part of the
// log; and a small read buffer must give the bytes a large one gives.
//
// Input: byte 0 the day, byte 1 the month, byte 2 the small buffer's size,
// byte 3 whether the last unfinished line is read, bytes 4-5 the offset the
// scan resumes from (modulo the log's size plus one); the rest is the log.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "daily/callers_list.h"
#include "daily/io_latch.h"
#include "platform/avatar.h"
#include "platform/console.h"
#include "platform/display_file.h"
#include "platform/dos_text_reader.h"
#include "platform/files.h"
#include "platform/fuzz/scratch_dir.h"

namespace {

constexpr size_t kHeader = 6;
constexpr char kSysop[] = "Sys Op";

std::string user_bytes(std::string_view name, std::string_view location, int16_t calls) {
  std::string raw(daily::kUserRecordSize, '\0');
  raw.replace(0, name.size(), name);
  raw.replace(36, location.size(), location);
  raw[128] = static_cast<char>(calls & 0xff);
  raw[129] = static_cast<char>((calls >> 8) & 0xff);
  return raw;
}

// Three users: the sysop, a caller whose location holds control bytes, and
// one whose texts have no zero byte at all.
const std::string& user_file() {
  static const std::string path = platform::fuzz::write_scratch_file(
      "User.BBS", user_bytes(kSysop, "Here", 1) +
                      user_bytes("Rolf Stone", "Oslo\r\n\x16\x01[x", 11) +
                      std::string(daily::kUserRecordSize, 'A'));
  return path;
}

struct Scan {
  daily::TodaysCalls result;
  std::string list;
};

// A buffer of 0 reads through a mapping, in areas of `area` bytes; `fast`
// false reads every line one by one, the reference.
Scan scan(const std::string& log_path, size_t buffer, bool whole_lines, int64_t from,
          const std::tm& today, bool fast = true,
          size_t area = platform::DosTextReader::kDefaultArea) {
  static const std::string list_path = platform::fuzz::scratch_dir() + "/TODAY.BBS";
  platform::DosTextReader log(buffer == 0 ? platform::DosTextReader::kDefaultBufferSize : buffer);
  if (!log.open(log_path).ok()) std::abort();
  if (whole_lines) log.stop_before_unfinished_line();
  if (buffer == 0) log.read_by_mapping(area);
  if (!log.seek(from)) std::abort();
  platform::DisplayFile list;
  if (!list.create(list_path).ok()) std::abort();
  platform::Console console(platform::fuzz::discard_fd(), false);
  daily::IoLatch latch;
  Scan out;
  out.result = daily::list_todays_calls(log, daily::ScanInput{kSysop, user_file(), today, fast},
                                        list, console, &latch);
  if (!list.commit().ok()) std::abort();
  if (!platform::read_whole_file(list_path, &out.list).ok()) std::abort();
  return out;
}

void check_rows(std::string_view list) {
  const std::string row_start = platform::avatar_colour(11);
  while (!list.empty()) {
    size_t end = list.find("\r\n");
    if (end == std::string_view::npos) std::abort();
    std::string_view row = list.substr(0, end);
    if (row.substr(0, row_start.size()) != row_start) std::abort();
    if (row.find_first_of("\r\n") != std::string_view::npos) std::abort();
    list.remove_prefix(end + 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  std::tm today{};  // noon of a day of 2026
  today.tm_year = 2026 - 1900;
  today.tm_mon = data[1] % 12;
  today.tm_mday = 1 + data[0] % 31;
  today.tm_hour = 12;
  size_t small_buffer = 16 + data[2];
  bool whole_lines = (data[3] & 1) != 0;
  std::string_view text = platform::fuzz::as_text(data + kHeader, size - kHeader);
  int64_t from = (data[4] | data[5] << 8) % static_cast<int64_t>(text.size() + 1);
  std::string log_path = platform::fuzz::write_scratch_file("MAX.LOG", text);

  Scan small = scan(log_path, small_buffer, whole_lines, from, today);
  Scan large =
      scan(log_path, platform::DosTextReader::kDefaultBufferSize, whole_lines, from, today);
  if (!small.result.read.ok() || !large.result.read.ok()) std::abort();
  check_rows(large.list);
  if (large.result.first_call) {
    int64_t at = *large.result.first_call;
    if (at < from || at >= static_cast<int64_t>(text.size())) std::abort();
  } else if (!large.list.empty()) {
    std::abort();  // a listed call is always today's first call or later
  }
  if (small.list != large.list || small.result.first_call != large.result.first_call) std::abort();
  // The fast pass, read or mapped, finds what reading every line finds.
  Scan plain =
      scan(log_path, platform::DosTextReader::kDefaultBufferSize, whole_lines, from, today, false);
  for (size_t area : {platform::DosTextReader::kDefaultArea, size_t{4096}}) {
    Scan mapped = scan(log_path, 0, whole_lines, from, today, true, area);
    if (mapped.list != plain.list || mapped.result.first_call != plain.result.first_call) {
      std::abort();
    }
  }
  if (large.list != plain.list || large.result.first_call != plain.result.first_call) std::abort();
  return 0;
}
