// Fuzzes the one call scan through both programs' rules. Any log, from any
// resume offset, must scan without fault; the fast scan on every vector
// level, read or mapped, begun after the light pass at the last start point
// before the years listed or at one of many, must find exactly what the plain
// reading (every line in order, each in the year the whole log gives it) finds, and
// a small buffer (lines cut at every place) what a large one finds. callers
// hands on as many rows as it counts; veskar's list holds only rows that end
// in CR LF, and today's first call, when found, lies inside the scanned part.
//
// Input: byte 0 veskar's day and callers' day and window, byte 1 veskar's
// month, byte 2 the small buffer's size, byte 3 whether the last unfinished
// line is read, bytes 4-5 the offset the scan resumes from (modulo the log's
// size plus one); the rest is the log.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/avatar.h"
#include "callers/log_scan.h"
#include "platform/display_file.h"
#include "platform/dos_text_reader.h"
#include "platform/files.h"
#include "platform/simd.h"
#include "terminal/console.h"
#include "testing/fuzz_scratch_dir.h"
#include "testing/scan_reader.h"
#include "veskar/callers_list.h"
#include "veskar/io_latch.h"
#include "veskar/user_file.h"

namespace {

constexpr size_t kHeader = 6;
constexpr char kSysop[] = "Sys Op";
constexpr size_t kLarge = platform::DosTextReader::kDefaultBufferSize;
constexpr size_t kDefaultArea = platform::DosTextReader::kDefaultArea;

// How one input is read: where the log lies and how the programs open it.
struct Input {
  std::string path;
  bool whole_lines = false;
  int64_t from = 0;
};

// callers' rows for the window of `days` before `now`; a buffer of 0 reads
// through a mapping in areas of `area` bytes.
std::vector<std::string> window_rows(const Input& in, const std::tm& now, int32_t days,
                                     size_t buffer, callers::ScanPath way,
                                     size_t area = kDefaultArea) {
  static const std::vector<std::string> kExclude = {"sysop", "ann"};
  std::vector<std::string> rows;
  testing_support::ScanReader log(in.path, buffer, area, in.whole_lines);
  if (!log.opened()) return rows;
  if (!log.get().seek(in.from)) std::abort();
  int32_t n = callers::list_calls(
      log.get(), kExclude, callers::fix_window(now, days),
      [&rows](const callers::CallRow& r) {
        rows.push_back(r.user_name + "|" + r.month + "|" + r.calls_to_date + "|" + r.time_online);
      },
      way);
  if (n != static_cast<int32_t>(rows.size())) std::abort();
  return rows;
}

void check_window(const Input& in, const uint8_t* data) {
  std::tm now{};
  now.tm_year = 126;
  now.tm_mon = data[0] % 12;
  now.tm_mday = 1 + data[0] % 28;
  now.tm_hour = 12;
  const int32_t days = 1 + data[0] % 7;
  const std::vector<std::string> plain =
      window_rows(in, now, days, kLarge, callers::ScanPath::kPlain);
  for (platform::simd::Level level : platform::simd::levels()) {
    platform::simd::set_level(level);
    for (size_t buffer : {size_t{16} + data[0] % 200, kLarge, size_t{0}}) {
      if (window_rows(in, now, days, buffer, callers::ScanPath::kFast) != plain) std::abort();
    }
    if (window_rows(in, now, days, 0, callers::ScanPath::kFast, 4096) != plain) std::abort();
  }
  if (window_rows(in, now, days, 0, callers::ScanPath::kFastFine, 4096) != plain) std::abort();
}

std::string user_bytes(std::string_view name, std::string_view location, int16_t calls) {
  veskar::UserRecord r;
  r.name = name;
  r.location = location;
  r.call_count = calls;
  return veskar::user_record_bytes(r);
}

// Three users: the sysop, a caller whose location holds control bytes, and
// one whose texts have no zero byte at all.
const std::string& user_file() {
  static const std::string path = platform::fuzz::write_scratch_file(
      "User.BBS", user_bytes(kSysop, "Here", 1) +
                      user_bytes("Rolf Stone", "Oslo\r\n\x16\x01[x", 11) +
                      std::string(veskar::kUserRecordSize, 'A'));
  return path;
}

struct TodayScan {
  veskar::TodaysCalls result;
  std::string list;
};

// veskar's list of `today`; kPlain reads every line one by one, the
// reference.
using board::call_scan::ScanPath;
TodayScan today_list(const Input& in, size_t buffer, const std::tm& today,
                     ScanPath way = ScanPath::kFast, size_t area = kDefaultArea) {
  static const std::string list_path = platform::fuzz::scratch_dir() + "/TODAY.BBS";
  testing_support::ScanReader log(in.path, buffer, area, in.whole_lines);
  if (!log.opened()) std::abort();
  if (!log.get().seek(in.from)) std::abort();
  platform::DisplayFile list;
  if (!list.create(list_path).ok()) std::abort();
  terminal::Console console(platform::fuzz::discard_fd(), false);
  veskar::IoLatch latch;
  TodayScan out;
  out.result = veskar::list_todays_calls(
      log.get(), veskar::ScanInput{kSysop, user_file(), today, way}, list, console, &latch);
  if (!list.commit().ok()) std::abort();
  if (!platform::read_whole_file(list_path, &out.list).ok()) std::abort();
  return out;
}

bool same(const TodayScan& a, const TodayScan& b) {
  return a.list == b.list && a.result.first_call == b.result.first_call;
}

void check_rows(std::string_view list) {
  const std::string row_start = board::avatar_colour(11);
  while (!list.empty()) {
    size_t end = list.find("\r\n");
    if (end == std::string_view::npos) std::abort();
    std::string_view row = list.substr(0, end);
    if (row.substr(0, row_start.size()) != row_start) std::abort();
    if (row.find_first_of("\r\n") != std::string_view::npos) std::abort();
    list.remove_prefix(end + 2);
  }
}

void check_today(const Input& in, const uint8_t* data, size_t text_size) {
  std::tm today{};  // noon of a day of 2026
  today.tm_year = 2026 - 1900;
  today.tm_mon = data[1] % 12;
  today.tm_mday = 1 + data[0] % 31;
  today.tm_hour = 12;
  TodayScan small = today_list(in, 16 + data[2], today);
  TodayScan large = today_list(in, kLarge, today);
  if (!small.result.read.ok() || !large.result.read.ok()) std::abort();
  check_rows(large.list);
  if (large.result.first_call) {
    int64_t at = *large.result.first_call;
    if (at < in.from || at >= static_cast<int64_t>(text_size)) std::abort();
  } else if (!large.list.empty()) {
    std::abort();  // a listed call is always today's first call or later
  }
  if (!same(small, large)) std::abort();
  // The fast pass, read or mapped, finds what reading every line finds.
  TodayScan plain = today_list(in, kLarge, today, ScanPath::kPlain);
  for (size_t area : {kDefaultArea, size_t{4096}}) {
    if (!same(today_list(in, 0, today, ScanPath::kFast, area), plain)) std::abort();
  }
  // The scan proper begun at many places, past the years it does not list.
  if (!same(today_list(in, 16 + data[2], today, ScanPath::kFastFine), plain)) std::abort();
  if (!same(large, plain)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  std::string_view text = platform::fuzz::as_text(data + kHeader, size - kHeader);
  Input in;
  in.path = platform::fuzz::write_scratch_file("MAX.LOG", text);
  in.whole_lines = (data[3] & 1) != 0;
  in.from = (data[4] | data[5] << 8) % static_cast<int64_t>(text.size() + 1);
  check_window(in, data);
  check_today(in, data, text.size());
  return 0;
}
