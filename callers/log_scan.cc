#include "callers/log_scan.h"

#include "platform/dos_path.h"
#include "platform/dos_text_reader.h"
#include "platform/maximus_log.h"

namespace callers {
namespace {

using platform::starts_with_ignoring_case;
using platform::maximus_log::kCallPriority;
using platform::maximus_log::kDayIndex;
using platform::maximus_log::kHourIndex;
using platform::maximus_log::kMinuteIndex;
using platform::maximus_log::message_text;
using platform::maximus_log::month_text;
using platform::maximus_log::two_column_number;

constexpr size_t kPieceSize = 254;
constexpr int32_t kYearMinutes = 535680;  // twelve months of 31 days
using platform::maximus_log::kCalling;
constexpr std::string_view kOffLine = "off-line.";

bool is_calling_line(std::string_view line) {
  return !line.empty() && line[0] == kCallPriority &&
         message_text(line).find(kCalling) != std::string_view::npos;
}

// Returns true when the calling line's time lies inside the window. The log
// carries no year: a date later than now belongs to the year before.
bool inside_window(std::string_view line, const ScanWindow& w) {
  int month = platform::maximus_log::month_number(month_text(line));
  if (month == platform::maximus_log::kNoMonth) return false;
  int day = two_column_number(line, kDayIndex);
  int hour = two_column_number(line, kHourIndex);
  int minute = two_column_number(line, kMinuteIndex);
  int32_t stamp = minute_stamp(day, month, hour, minute, w.year);
  stamp -= stamp > w.current ? kYearMinutes : 0;  // the stamp of the year before
  return stamp >= w.start;
}

bool excluded(std::string_view message, const std::vector<std::string>& exclude_list) {
  for (const std::string& entry : exclude_list) {
    if (starts_with_ignoring_case(message, entry)) return true;
  }
  return false;
}

// Reads the next piece of the log into `view`; `copy` holds it when it had
// to be put together. Returns false at the end of the log.
bool next_piece(platform::DosTextReader& log, std::string* copy, std::string_view* view) {
  if (log.read_piece_view(view, kPieceSize)) return true;
  if (!log.read_piece(copy, kPieceSize)) return false;
  *view = *copy;
  return true;
}

// Follows one call from its calling line to the line that closes it. The
// lines read here are used up. Returns true and fills `row` when it closed.
bool find_closing_line(platform::DosTextReader& log, const std::vector<std::string>& exclude_list,
                       std::string* copy, CallRow* row) {
  std::string_view line;
  while (next_piece(log, copy, &line)) {
    if (line.empty() || line[0] != kCallPriority) continue;
    std::string_view message = message_text(line);
    if (starts_with_ignoring_case(message, "Begin,")) return false;
    if (message.find(kOffLine) == std::string_view::npos) continue;
    if (excluded(message, exclude_list)) continue;
    if (!starts_with_ignoring_case(message, row->user_name)) continue;
    parse_closing_values(message, &row->calls_to_date, &row->time_online);
    row->day = two_column_number(line, kDayIndex);
    row->month = std::string(month_text(line));
    row->hour = two_column_number(line, kHourIndex);
    row->minute = two_column_number(line, kMinuteIndex);
    return true;
  }
  return false;
}

}  // namespace

int32_t minute_stamp(int day, int month, int hour, int minute, int year) {
  int64_t stamp = minute + 60LL * hour + 1440LL * day + 44640LL * month + 535680LL * (year - 1980);
  return static_cast<int32_t>(stamp);
}

ScanWindow fix_window(const std::tm& now, int32_t days) {
  ScanWindow w;
  w.year = now.tm_year + 1900;
  w.current = minute_stamp(now.tm_mday, now.tm_mon + 1, now.tm_hour, now.tm_min, w.year);
  w.start = static_cast<int32_t>(w.current - 1440LL * days);
  return w;
}

void parse_closing_values(std::string_view message, std::string* calls_to_date,
                          std::string* time_online) {
  std::string_view text = message.substr(0, message.find(" Today="));
  size_t len = text.find("Len=");
  std::string_view online =
      len == std::string_view::npos ? std::string_view() : text.substr(len + 4);
  if (!online.empty() && online.back() == ',') online.remove_suffix(1);
  text = text.substr(0, text.find(", Len="));
  size_t calls = text.find("Calls=");
  *calls_to_date =
      calls == std::string_view::npos ? std::string() : std::string(text.substr(calls + 6));
  *time_online = std::string(online);
}

int32_t scan_log(platform::DosTextReader& log, const std::vector<std::string>& exclude_list,
                 const ScanWindow& window, const RowSink& sink) {
  int32_t count = 0;
  std::string copy;
  std::string_view line;
  CallRow row;
  // Calling lines outside the window are passed over inside the reader,
  // judged by their first columns (priority, date and time) alone.
  const platform::DosTextReader::HeadFilter wanted = [&window](std::string_view head) {
    return head[0] == kCallPriority && inside_window(head, window);
  };
  for (;;) {
    log.skip_lines_by_head(kCalling, platform::maximus_log::kHeadSize, wanted, kPieceSize);
    if (!next_piece(log, &copy, &line)) break;
    if (!is_calling_line(line) || !inside_window(line, window)) continue;
    std::string_view message = message_text(line);
    size_t at = message.find(kCalling);
    row.user_name = std::string(message.substr(0, at == 0 ? 0 : at - 1));
    if (find_closing_line(log, exclude_list, &copy, &row)) {
      sink(row);
      ++count;
    }
  }
  return count;
}

}  // namespace callers
