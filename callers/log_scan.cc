#include "callers/log_scan.h"

#include "board/call_scan.h"
#include "board/log_pass.h"
#include "board/maximus_log.h"
#include "platform/dos_path.h"
#include "platform/dos_text_reader.h"

namespace callers {
namespace {

using board::maximus_log::kCallPriority;
using board::maximus_log::kDayIndex;
using board::maximus_log::kHourIndex;
using board::maximus_log::kMinuteIndex;
using board::maximus_log::message_text;
using board::maximus_log::month_text;
using board::maximus_log::two_column_number;
using platform::starts_with_ignoring_case;

using board::call_scan::ScanLog;
using board::maximus_log::kYearMinutes;

constexpr size_t kPieceSize = 254;
using board::maximus_log::kCalling;
constexpr std::string_view kOffLine = "off-line.";

bool is_calling_line(std::string_view line) {
  return !line.empty() && line[0] == kCallPriority &&
         message_text(line).find(kCalling) != std::string_view::npos;
}

// Returns how many years before the current one a calling line of this date
// and time would have to lie to be inside the window: 0 or 1, or -1 when it
// lies outside in every year (the window is shorter than a year).
int years_back_in_window(std::string_view line, const ScanWindow& w) {
  int month = board::maximus_log::month_number(month_text(line));
  if (month == board::maximus_log::kNoMonth) return -1;
  int day = two_column_number(line, kDayIndex);
  int hour = two_column_number(line, kHourIndex);
  int minute = two_column_number(line, kMinuteIndex);
  int32_t stamp = minute_stamp(day, month, hour, minute, w.year);
  if (stamp >= w.start && stamp <= w.current) return 0;
  stamp -= kYearMinutes;
  return stamp >= w.start && stamp <= w.current ? 1 : -1;
}

// Whether a calling line of `month` with a day column of `first` to `last`
// may lie in the window `back` years before the current one, the hour and
// minute columns read as -9 to 99 (see two_column_number).
bool may_reach_in(int first, int last, int month, const ScanWindow& w, int back) {
  int32_t low = minute_stamp(first, month, -9, -9, w.year) - back * kYearMinutes;
  int32_t high = minute_stamp(last, month, 99, 99, w.year) - back * kYearMinutes;
  return low <= w.current && high >= w.start;
}

// The same in this year or the last.
bool may_reach(int first, int last, int month, const ScanWindow& w) {
  return may_reach_in(first, last, month, w, 0) || may_reach_in(first, last, month, w, 1);
}

// The earliest year in which a calling line may lie in the window.
int first_year_reached(const ScanWindow& w) {
  for (int month = 1; month <= 12; ++month) {
    if (may_reach_in(-9, 99, month, w, 1)) return w.year - 1;
  }
  return w.year;
}

// The months whose calling lines may lie in the window, whatever their day
// column holds (-9 to 99), and for each the days, read the usual way
// (0-99), from the first that may to the last.
void fill_reach(const ScanWindow& w, board::maximus_log::CallingFilter* filter) {
  using Filter = board::maximus_log::CallingFilter;
  for (int month = 1; month <= 12; ++month) {
    if (may_reach(-9, 99, month, w)) filter->months |= uint32_t{1} << month;
    int low = Filter::kNoDay, high = Filter::kNoDay;
    for (int day = 0; day <= 99; ++day) {
      if (!may_reach(day, day, month, w)) continue;
      if (low == Filter::kNoDay) low = day;
      high = day;
    }
    filter->day_low[month] = static_cast<uint8_t>(low);
    filter->day_high[month] = static_cast<uint8_t>(high);
  }
}

bool excluded(std::string_view message, const std::vector<std::string>& exclude_list) {
  for (const std::string& entry : exclude_list) {
    if (starts_with_ignoring_case(message, entry)) return true;
  }
  return false;
}

// Follows one call from its calling line to the line that closes it. The
// lines read here are used up. Returns true and fills `row` when it closed.
bool find_closing_line(ScanLog& log, const std::vector<std::string>& exclude_list, CallRow* row) {
  std::string_view line;
  while (log.next_piece(&line)) {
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

// The calls of the window: a calling line of the call priority inside the
// window in its year, followed to the line that closes it, and handed on.
class WindowCalls : public board::call_scan::CallRules {
 public:
  WindowCalls(const std::vector<std::string>& exclude_list, const ScanWindow& window,
              const RowSink& sink)
      : exclude_list_(exclude_list), window_(window), sink_(sink) {}

  Step next(ScanLog& log, int64_t* /*offset*/) override {
    std::string_view line;
    if (!log.next_piece(&line)) return Step::kEnd;
    if (!is_calling_line(line)) return Step::kNoCall;
    int years_back = years_back_in_window(line, window_);
    if (years_back < 0 || log.line_year() != window_.year - years_back) return Step::kNoCall;
    std::string_view message = message_text(line);
    size_t at = message.find(kCalling);
    row_.user_name.assign(message.substr(0, at == 0 ? 0 : at - 1));
    if (!find_closing_line(log, exclude_list_, &row_)) return Step::kNoCall;
    sink_(row_);
    return Step::kCall;
  }

 private:
  const std::vector<std::string>& exclude_list_;
  const ScanWindow& window_;
  const RowSink& sink_;
  CallRow row_;
};

}  // namespace

ScanWindow fix_window(const std::tm& now, int32_t days) {
  ScanWindow w;
  w.now = now;
  w.year = now.tm_year + 1900;
  w.current = minute_stamp(now);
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

int32_t list_calls(platform::DosTextReader& reader, const std::vector<std::string>& exclude_list,
                   const ScanWindow& window, const RowSink& sink, ScanPath path) {
  // Calling lines outside the window are passed over inside the reader,
  // judged by their month first, then by all their first columns.
  board::maximus_log::CallingFilter wanted;
  fill_reach(window, &wanted);
  wanted.context = &window;
  wanted.wanted = [](const void* w, std::string_view head) {
    return years_back_in_window(head, *static_cast<const ScanWindow*>(w)) >= 0;
  };
  WindowCalls rules(exclude_list, window, sink);
  return board::call_scan::scan_calls(reader, wanted, kPieceSize, rules, window.now,
                                      first_year_reached(window), path)
      .count;
}

}  // namespace callers
