#include "veskar/callers_list.h"

#include "board/avatar.h"
#include "board/call_scan.h"
#include "board/caller_text.h"
#include "board/log_pass.h"
#include "board/maximus_log.h"
#include "platform/dos_path.h"
#include "text/decimal.h"
#include "veskar/text_format.h"

namespace veskar {
namespace {

using board::avatar_colour;

constexpr size_t kLineMax = 255;
constexpr char kHorizontal = static_cast<char>(196);
using board::maximus_log::kCalling;
constexpr char kColumnHeader[] =
    "User name                  User Location               LogOn      TimeOn  Times";

// Returns the 1-based place of `needle` in `line`, 0 when it is not there.
int place_of(std::string_view line, std::string_view needle, size_t from = 0) {
  size_t at = line.find(needle, from);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Returns true when the day (columns 2-4) and month (6-8) of `line` are `day`'s.
bool is_dated(std::string_view line, LogDate day) {
  if (!board::maximus_log::names_month(line, day.month)) return false;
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

// Appends caller text with its controls blanked, then blanks to `width`
// columns; a longer text is never cut.
void append_shown(std::string* out, std::string_view text, size_t width) {
  const size_t start = out->size();
  board::append_blanked(out, text);
  const size_t shown = out->size() - start;
  if (shown < width) out->append(width - shown, ' ');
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

void append_call_row(std::string* row, std::string_view caller, const UserRecord& user,
                     std::string_view logon, int32_t minutes) {
  board::append_avatar_colour(row, 11);
  append_shown(row, caller, 27);
  board::append_avatar_colour(row, 14);
  append_shown(row, user.location, 28);
  board::append_avatar_colour(row, 15);
  append_shown(row, logon, 10);
  text::append_decimal(row, minutes, 5);
  row->append("   ");
  text::append_decimal(row, user.call_count, 6);
  row->append("\r\n");
}

namespace {

using board::call_scan::CallRules;
using board::call_scan::ScanLog;

// What the pass over the log must know of a call of `today`: "calling"
// anywhere in the line's first kLineMax characters, any priority, and the
// date columns today's.
board::maximus_log::CallingFilter calls_of(const LogDate& today) {
  board::maximus_log::CallingFilter f;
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

// The calls of today: a line with "calling", today's date and not the
// sysop's, followed to the empty line after the call, whose last line gives
// the time off-line (the line after the call line may be that last line; an
// empty line there ends a call of 0 minutes); one whose next line says the
// caller is not in the user list is held too, unlisted, as it counts for
// today's first call. A call dated today in another year is no
// call of today. Each listed call is written to the list as it is found.
class TodaysCallRules : public CallRules {
 public:
  TodaysCallRules(const ScanInput& in, platform::DisplayFile& list, terminal::Console& console,
                  IoLatch* latch)
      : in_(in),
        today_{in.now.tm_mday, in.now.tm_mon + 1},
        list_(list),
        console_(console),
        latch_(latch) {}

  const LogDate& today() const { return today_; }

  Step next(ScanLog& log, int64_t* offset) override {
    const int64_t line_start = log.reader().position();
    std::string line = log.next_line();
    if (log.reader().at_end()) return Step::kEnd;  // the last line is never examined
    if (line.find(kCalling) == std::string::npos) return Step::kNoCall;
    if (!is_dated(line, today_)) return Step::kNoCall;
    if (is_sysops_call(line, in_.sysop_name)) return Step::kNoCall;
    if (log.line_year() != in_.now.tm_year + 1900) return Step::kNoCall;  // today of another year
    *offset = line_start;
    // The line after the call line is the block's second line, or its last.
    std::string last = log.next_line();
    if (last.find("not in userlist") != std::string::npos) return Step::kCall;
    std::string logon(copy_text(line, 10, 8));
    // An empty line there ends the call at once: no time online.
    if (last.empty()) {
      write_row(line, logon, 0);
      return Step::kCall;
    }
    for (std::string next = log.next_line(); !next.empty(); next = log.next_line()) last = next;
    std::string end = trim(copy_text(last, 10, 8));
    write_row(line, logon, minutes_online(trim(logon), end));
    return Step::kCall;
  }

 private:
  void write_row(std::string_view line, std::string_view logon, int32_t minutes) {
    // The user file is opened at the first listed call and kept for the run.
    if (!users_opened_) users_.open(in_.user_file);
    users_opened_ = true;
    // A record that can't be read counts as empty, never as the last caller's.
    // The record and the two texts are kept between rows for their buffers.
    users_.read(&user_, user_record_number(line), latch_);
    if (latch_->take() != 0) user_ = UserRecord{};
    text_.clear();
    append_shown(&text_, user_.name, 35);
    console_.progress(7, "Processing Maximus LOG file -> ", text_);
    text_.clear();
    append_call_row(&text_, caller_name(line), user_, logon, minutes);
    list_.write(text_);
  }

  const ScanInput& in_;
  const LogDate today_;
  platform::DisplayFile& list_;
  terminal::Console& console_;
  IoLatch* latch_;
  UserFile users_;
  bool users_opened_ = false;
  UserRecord user_;
  std::string text_;
};

}  // namespace

TodaysCalls list_todays_calls(platform::DosTextReader& reader, const ScanInput& in,
                              platform::DisplayFile& list, terminal::Console& console,
                              IoLatch* latch) {
  TodaysCallRules rules(in, list, console, latch);
  // Lines without "calling" can never be listed, nor can other days' call
  // lines; the fast path passes over them.
  const board::call_scan::Taken taken = board::call_scan::scan_calls(
      reader, calls_of(rules.today()), kLineMax, rules, in.now, in.now.tm_year + 1900, in.path);
  TodaysCalls found;
  found.first_call = taken.first_offset;
  found.read = reader.status();
  return found;
}

}  // namespace veskar
