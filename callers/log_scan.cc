#include "callers/log_scan.h"

#include <cstring>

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

using platform::maximus_log::kYearMinutes;
using platform::maximus_log::LogYears;

constexpr size_t kPieceSize = 254;
using platform::maximus_log::kCalling;
constexpr std::string_view kOffLine = "off-line.";

bool is_calling_line(std::string_view line) {
  return !line.empty() && line[0] == kCallPriority &&
         message_text(line).find(kCalling) != std::string_view::npos;
}

// Returns how many years before the current one a calling line of this date
// and time would have to lie to be inside the window: 0 or 1, or -1 when it
// lies outside in every year (the window is shorter than a year).
int years_back_in_window(std::string_view line, const ScanWindow& w) {
  int month = platform::maximus_log::month_number(month_text(line));
  if (month == platform::maximus_log::kNoMonth) return -1;
  int day = two_column_number(line, kDayIndex);
  int hour = two_column_number(line, kHourIndex);
  int minute = two_column_number(line, kMinuteIndex);
  int32_t stamp = minute_stamp(day, month, hour, minute, w.year);
  if (stamp >= w.start && stamp <= w.current) return 0;
  stamp -= kYearMinutes;
  return stamp >= w.start && stamp <= w.current ? 1 : -1;
}

// Whether a calling line of `month` with a day column of `first` to `last`
// may lie in the window in some year, the hour and minute columns read as
// -9 to 99 (see two_column_number).
bool may_reach(int first, int last, int month, const ScanWindow& w) {
  for (int back = 0; back <= 1; ++back) {
    int32_t low = minute_stamp(first, month, -9, -9, w.year) - back * kYearMinutes;
    int32_t high = minute_stamp(last, month, 99, 99, w.year) - back * kYearMinutes;
    if (low <= w.current && high >= w.start) return true;
  }
  return false;
}

// The months whose calling lines may lie in the window, whatever their day
// column holds (-9 to 99), and for each the days, read the usual way
// (0-99), from the first that may to the last.
void fill_reach(const ScanWindow& w, platform::maximus_log::CallingFilter* filter) {
  using Filter = platform::maximus_log::CallingFilter;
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

// The log as the scan reads it, piece by piece, with the head of every line
// shown to the year count on the way.
class LogPieces {
 public:
  LogPieces(platform::DosTextReader& log, const platform::maximus_log::CallingFilter& wanted)
      : log_(log), pass_(years_, wanted, kPieceSize) {}
  LogPieces(const LogPieces&) = delete;
  LogPieces& operator=(const LogPieces&) = delete;

  // Reads the next piece into `view`; `copy_` holds it when it had to be put
  // together. Returns false at the end of the log.
  bool next(std::string_view* view) {
    bool line_start = log_.at_line_start();
    if (!log_.read_piece_view(view, kPieceSize)) {
      if (!log_.read_piece(&copy_, kPieceSize)) return false;
      *view = copy_;
    }
    if (line_start) years_.see(*view);
    return true;
  }

  // Passes over the lines that cannot start a call that the filter takes.
  void skip() { log_.pass_lines(pass_); }

  const LogYears& years() const { return years_; }

 private:
  platform::DosTextReader& log_;
  std::string copy_;
  LogYears years_;
  platform::maximus_log::CallingLinePass pass_;
};

// The calls found inside the window in some year, held until the end of
// the log tells their years: packed one after the other in one buffer, some
// 40 bytes a call rather than 150 in strings of their own.
class HeldRows {
 public:
  // `year_index` of its calling line; `years_back` the year it must lie in:
  // 0 the current, 1 the one before.
  void push(int64_t year_index, int years_back, const CallRow& row) {
    Header h{year_index,
             static_cast<int16_t>(years_back),
             static_cast<int16_t>(row.day),
             static_cast<int16_t>(row.hour),
             static_cast<int16_t>(row.minute),
             {static_cast<uint16_t>(row.month.size()), static_cast<uint16_t>(row.user_name.size()),
              static_cast<uint16_t>(row.calls_to_date.size()),
              static_cast<uint16_t>(row.time_online.size())}};
    bytes_.append(reinterpret_cast<const char*>(&h), sizeof h);
    for (const std::string* text :
         {&row.month, &row.user_name, &row.calls_to_date, &row.time_online}) {
      bytes_ += *text;
    }
  }

  // Lets go of the rows that can no longer lie in the window: their calling
  // line lies more years back than the window reaches.
  void drop_past_years(const LogYears& years) {
    while (head_ < bytes_.size()) {
      Header h = header_at(head_);
      if (years.year_index() - h.year_index <= h.years_back) break;
      head_ += record_size(h);
    }
    if (head_ > bytes_.size() / 2) {
      bytes_.erase(0, head_);
      head_ = 0;
    }
  }

  // Calls `take(year_index, years_back, row)` for each row, in order.
  template <typename Take>
  void for_each(Take take) const {
    CallRow row;
    for (size_t at = head_; at < bytes_.size();) {
      Header h = header_at(at);
      row.day = h.day;
      row.hour = h.hour;
      row.minute = h.minute;
      size_t text = at + sizeof h;
      std::string* fields[] = {&row.month, &row.user_name, &row.calls_to_date, &row.time_online};
      for (size_t f = 0; f < 4; ++f) {
        fields[f]->assign(bytes_, text, h.sizes[f]);
        text += h.sizes[f];
      }
      take(h.year_index, h.years_back, row);
      at += record_size(h);
    }
  }

 private:
  struct Header {
    int64_t year_index;
    int16_t years_back, day, hour, minute;
    uint16_t sizes[4];  // month, user name, calls to date, time online
  };

  Header header_at(size_t at) const {
    Header h;
    std::memcpy(&h, bytes_.data() + at, sizeof h);
    return h;
  }
  static size_t record_size(const Header& h) {
    return sizeof h + h.sizes[0] + h.sizes[1] + h.sizes[2] + h.sizes[3];
  }

  std::string bytes_;
  size_t head_ = 0;  // the first row still held
};

// Follows one call from its calling line to the line that closes it. The
// lines read here are used up. Returns true and fills `row` when it closed.
bool find_closing_line(LogPieces& log, const std::vector<std::string>& exclude_list, CallRow* row) {
  std::string_view line;
  while (log.next(&line)) {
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

int32_t scan_log(platform::DosTextReader& reader, const std::vector<std::string>& exclude_list,
                 const ScanWindow& window, const RowSink& sink, ScanPath path) {
  // Calling lines outside the window are passed over inside the reader,
  // judged by their month first, then by all their first columns.
  platform::maximus_log::CallingFilter wanted;
  fill_reach(window, &wanted);
  wanted.context = &window;
  wanted.wanted = [](const void* w, std::string_view head) {
    return years_back_in_window(head, *static_cast<const ScanWindow*>(w)) >= 0;
  };
  LogPieces log(reader, wanted);
  HeldRows held;
  std::string_view line;
  CallRow row;
  for (;;) {
    if (path == ScanPath::kFast) log.skip();
    if (!log.next(&line)) break;
    if (!is_calling_line(line)) continue;
    int years_back = years_back_in_window(line, window);
    if (years_back < 0) continue;
    int64_t year_index = log.years().year_index();
    std::string_view message = message_text(line);
    size_t at = message.find(kCalling);
    row.user_name = std::string(message.substr(0, at == 0 ? 0 : at - 1));
    if (find_closing_line(log, exclude_list, &row)) {
      held.drop_past_years(log.years());
      held.push(year_index, years_back, row);
    }
  }
  int32_t count = 0;
  held.for_each([&](int64_t year_index, int years_back, const CallRow& r) {
    if (log.years().year_of(year_index, window.now) != window.year - years_back) return;
    sink(r);
    ++count;
  });
  return count;
}

}  // namespace callers
