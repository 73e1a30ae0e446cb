#include "daily/callers_list.h"

#include <vector>

#include "daily/text_format.h"
#include "platform/avatar.h"
#include "platform/caller_text.h"
#include "platform/dos_path.h"
#include "platform/maximus_log.h"

namespace daily {
namespace {

using platform::avatar_colour;

constexpr size_t kLineMax = 255;
constexpr char kHorizontal = static_cast<char>(196);
using platform::maximus_log::kCalling;
constexpr char kColumnHeader[] =
    "User name                  User Location               LogOn      TimeOn  Times";

// Returns the 1-based place of `needle` in `line`, 0 when it is not there.
int place_of(std::string_view line, std::string_view needle, size_t from = 0) {
  size_t at = line.find(needle, from);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string read_line(platform::DosTextReader& log) {
  std::string line;
  log.read_line_cut(&line, kLineMax);
  return line;
}

// Returns true when the day (columns 2-4) and month (6-8) of `line` are `day`'s.
bool is_dated(std::string_view line, LogDate day) {
  if (!platform::maximus_log::names_month(line, day.month)) return false;
  std::optional<int16_t> number = to_int(copy_text(line, 2, 3));
  return number && *number == day.day;
}

bool is_sysops_call(std::string_view line, std::string_view sysop_name) {
  // An empty sysop name would stand in every line; it excludes nobody.
  return !sysop_name.empty() && line.find(sysop_name) != std::string_view::npos;
}

// Returns the caller's name: the text between the task marker and the blank
// before "calling".
std::string_view caller_name(std::string_view line) {
  int p = place_of(line, "MAX");
  int q = place_of(line, kCalling);
  return copy_text(line, p + 5, q - p - 6);
}

// Returns the record number (from 1) of the caller's user number, or 0 when
// the line holds none.
uint16_t user_record_number(std::string_view line) {
  size_t u = line.find("U#=");
  if (u == std::string_view::npos) return 0;
  size_t r = line.find(')', u);
  if (r == std::string_view::npos) return 0;
  std::optional<int16_t> number = to_int(line.substr(u + 3, r - u - 3));
  if (!number) return 0;
  return static_cast<uint16_t>(*number + 1);
}

}  // namespace

int32_t minutes_online(std::string_view start, std::string_view end) {
  int32_t from = parse_time("hh:mm:ss", start);
  int32_t to = parse_time("hh:mm:ss", end);
  if (from < 0 || to < 0) return 0;
  int32_t d = ((to - from) % 86400 + 86400) % 86400;
  return d / 60 + (d % 60 != 0 ? 1 : 0);
}

std::string title_lines(std::string_view title) {
  return avatar_colour(15) + center(title, 79) + "\r\n" + avatar_colour(12) +
         center(std::string(title.size(), kHorizontal), 79) + "\r\n";
}

std::string callers_list_head(std::string_view board_name) {
  std::string out = "\x0c\r\n\r\n" + title_lines("Todays Callers to " + std::string(board_name));
  out += "\r\n";
  out += avatar_colour(10) + kColumnHeader + "\r\n";
  out += avatar_colour(2) + std::string(79, kHorizontal) + "\r\n";
  return out;
}

std::string call_row(std::string_view caller, const UserRecord& user, std::string_view logon,
                     int32_t minutes) {
  using platform::blank_controls;
  std::string row = avatar_colour(11) + pad_right(blank_controls(caller), 27);
  row += avatar_colour(14) + pad_right(blank_controls(user.location), 28);
  row += avatar_colour(15) + pad_right(blank_controls(logon), 10);
  row += pad_left(decimal(minutes), 5) + "   " + pad_left(decimal(user.call_count), 6) + "\r\n";
  return row;
}

namespace {

// A call of today found in the log, written once its year is known.
struct HeldCall {
  std::string line;   // the calling line
  std::string logon;  // columns 10-17 of the calling line
  int32_t minutes;    // online
};

// The log as the scan reads it, with every line shown to the year count.
class LogLines {
 public:
  LogLines(platform::DosTextReader& log, const platform::maximus_log::CallingFilter& today)
      : log_(log), pass_(years_, today, kLineMax) {}
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  std::string read() {
    std::string line = read_line(log_);
    years_.see(line);
    return line;
  }

  // Passes over the lines that cannot be a call of today.
  void skip() { log_.pass_lines(pass_); }

  const platform::maximus_log::LogYears& years() const { return years_; }

 private:
  platform::DosTextReader& log_;
  platform::maximus_log::LogYears years_;
  platform::maximus_log::CallingLinePass pass_;
};

// What the pass over the log must know of a call of `today`: "calling"
// anywhere in the line's first kLineMax characters, any priority, and the
// date columns today's.
platform::maximus_log::CallingFilter calls_of(const LogDate& today) {
  platform::maximus_log::CallingFilter f;
  f.months = uint32_t{1} << today.month;
  // A day column that reads otherwise than " 5" or "05" is judged in full.
  f.day_low[today.month] = f.day_high[today.month] = static_cast<uint8_t>(today.day);
  f.calling_from = 0;
  f.any_priority = true;
  f.context = &today;
  f.wanted = [](const void* day, std::string_view head) {
    return is_dated(head, *static_cast<const LogDate*>(day));
  };
  return f;
}

}  // namespace

ScanResult scan_log(platform::DosTextReader& reader, const ScanInput& in,
                    platform::DisplayFile& list, platform::Console& console, IoLatch* latch) {
  const LogDate today{in.now.tm_mday, in.now.tm_mon + 1};
  LogLines log(reader, calls_of(today));
  ScanResult found;
  std::vector<HeldCall> held;  // today's calls of the year `held_year`
  int64_t held_year = 0;
  for (;;) {
    // Lines without "calling" can never be listed, nor can other days' call
    // lines; they are passed over fast.
    if (in.fast) log.skip();
    int64_t line_start = reader.position();
    std::string line = log.read();
    if (reader.at_end()) break;  // the last line is never examined
    if (line.find(kCalling) == std::string::npos) continue;
    if (!is_dated(line, today)) continue;
    if (is_sysops_call(line, in.sysop_name)) continue;
    // A new year since the calls held: they were today's date of another.
    const int64_t year_index = log.years().year_index();
    if (year_index < held_year) continue;  // an old year's line between the new one's
    if (year_index > held_year) {
      held.clear();
      found.first_call.reset();
      held_year = year_index;
    }
    if (!found.first_call) found.first_call = line_start;
    if (log.read().find("not in userlist") != std::string::npos) continue;

    std::string logon(copy_text(line, 10, 8));
    std::string last = line;
    for (std::string next = log.read(); !next.empty(); next = log.read()) last = next;
    std::string end = trim(copy_text(last, 10, 8));
    held.push_back(HeldCall{std::move(line), logon, minutes_online(trim(logon), end)});
  }
  found.read = reader.status();
  const int this_year = in.now.tm_year + 1900;
  if (log.years().year_of(held_year, in.now) != this_year) {
    held.clear();
    found.first_call.reset();
  }
  for (const HeldCall& call : held) {
    // A record that can't be read counts as empty, never as the last caller's.
    UserRecord user;
    read_user_record(in.user_file, &user, user_record_number(call.line), latch);
    if (latch->take() != 0) user = UserRecord{};
    console.progress(7, "Processing Maximus LOG file -> ",
                     pad_right(platform::blank_controls(user.name), 35));
    list.write(call_row(caller_name(call.line), user, call.logon, call.minutes));
  }
  return found;
}

}  // namespace daily
