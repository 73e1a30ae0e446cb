// The layout of a line of the Maximus system log, which both veskar and
// callers read. Columns count from 1; the constants are indexes from 0.
//
//   + 15 Mar 09:00:00 MAX1 Ann Lee calling (U#=3)
//   ^ ^^ ^^^ ^^ ^^         ^ the message text, from column 24
//   | |  |   hour (10-11) and minute (13-14)
//   | |  month name (6-8)
//   | day (3-4, column 2 a blank)
//   priority character (1)
//
// A line carries no year: LogYears below works the years out from the order
// of the lines. These functions only look at a line: its text is never
// converted.
#ifndef BOARD_MAXIMUS_LOG_H_
#define BOARD_MAXIMUS_LOG_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string_view>

namespace board::maximus_log {

constexpr size_t kPriorityIndex = 0;  // column 1
constexpr size_t kDayIndex = 2;       // columns 3-4
constexpr size_t kMonthIndex = 5;     // columns 6-8
constexpr size_t kMonthSize = 3;
constexpr size_t kHourIndex = 9;      // columns 10-11
constexpr size_t kMinuteIndex = 12;   // columns 13-14
constexpr size_t kHeadSize = 14;      // columns 1-14: priority, day, month, hour, minute
constexpr size_t kMessageIndex = 23;  // column 24

// The priority character (column 1) of the calling, closing and start lines.
constexpr char kCallPriority = '+';

// The month numbers 1-12 name these; 13 stands for none of them.
constexpr std::string_view kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kNoMonth = 13;

// The word of the message text that marks the line of a caller's log-on.
constexpr std::string_view kCalling = "calling";

// Returns the message text from column 24 to the end; empty on a shorter line.
inline std::string_view message_text(std::string_view line) {
  return line.size() > kMessageIndex ? line.substr(kMessageIndex) : std::string_view();
}

// Returns columns 6-8 as they stand; fewer characters on a shorter line.
inline std::string_view month_text(std::string_view line) {
  return line.size() > kMonthIndex ? line.substr(kMonthIndex, kMonthSize) : std::string_view();
}

// Returns the decimal number in the two columns at `index` (kDayIndex,
// kHourIndex, kMinuteIndex) alone, read the way atoi reads them: leading
// blanks and a sign allowed, ending at a non-digit; two blanks give 0.
int two_column_number(std::string_view line, size_t index);

// Returns the number (1-12) of a month name compared ignoring the case of
// A-Z, or kNoMonth when it is none of the twelve.
int month_number(std::string_view name);

// Returns true when columns 6-8 of `line` name `month`, ignoring the case of
// A-Z. REQUIRES: 1 <= month <= 12.
bool names_month(std::string_view line, int month);

// Returns the stamp in minutes of a moment, every month counted as 31 days and
// every year as 12 such months: minute + 60 hour + 1440 day + 44640 month
// + 535680 (year - 1980). Not a calendar count.
int32_t minute_stamp(int day, int month, int hour, int minute, int year);
constexpr int32_t kYearMinutes = 535680;  // twelve months of 31 days
constexpr int32_t kDayMinutes = 1440;

// Returns the stamp of the local time `now`, seconds dropped.
int32_t minute_stamp(const std::tm& now);

// The years of a log, worked out from the order of its lines. The log is
// written in time order (nodes may interleave their lines by minutes, and a
// clock may be set back a little), so between two successive dated lines
// (lines whose columns 6-8 name a month) a month that falls by six or more
// starts a new year at the later line; smaller falls are no boundary. A line
// whose month rises by six or more but which lies less than a day before
// the last dated line (31 December just after 1 January: another node, a
// little behind) belongs to the year before and moves nothing. The lines
// after the last boundary belong to the current year, or to the year before
// when the last dated line lies more than a day after now (a node's clock
// may run a little ahead); each boundary back is one year earlier. Memory
// is constant, whatever the length of the log.
//
// Usage: see() every line of the log in order; the year index of a line is
// year_index() just after it was seen; once the log has been read to its
// end, year_of(index, now) is the year of the lines of that index.
class LogYears {
  friend class CallingLinePass;

 public:
  // Takes the next line of the log: the whole line, or at least its first
  // kHeadSize characters. A line without a month name changes nothing.
  void see(std::string_view line) {
    line_index_ = boundaries_;
    if (line.size() < kMonthIndex + kMonthSize) return;
    // Most lines name the month of the line before, as it stood there.
    if (month_ == 0 || std::memcmp(line.data() + kMonthIndex, month_text_, kMonthSize) != 0) {
      if (!see_month(line)) return;
    }
    last_size_ = line.size() < kHeadSize ? line.size() : kHeadSize;
    std::memcpy(last_head_, line.data(), last_size_);
  }

  // The year index of the line seen last: the number of boundaries before
  // it, one less for a line of the year before.
  int64_t year_index() const { return line_index_; }

  // The number of boundaries seen so far: the year index of the lines after
  // the last one, bar those of the year before.
  int64_t boundaries() const { return boundaries_; }

  // Bit m set: a dated line of month m was seen since the last call of
  // start_months_seen (or the first line), counting the month the lines
  // that follow repeat at that call.
  uint32_t months_seen() const { return months_seen_; }
  void start_months_seen() { months_seen_ = month_ != 0 ? uint32_t{1} << month_ : 0; }

  // Returns the year of the lines of `index` for the local time `now`, once
  // every line of the log has been seen.
  int year_of(int64_t index, const std::tm& now) const;

 private:
  // Takes the month of a line that does not repeat the last month's text.
  // Returns false when the line is no dated line that moves the year on.
  bool see_month(std::string_view line);
  // Sees the line at `start` of p[0, n); returns the start of the next.
  size_t see_line_at(const char* p, size_t n, size_t start);
  // Keeps the head of the line at `start` as the last dated line's, when it
  // is long enough to name a month and repeats the month text; returns
  // whether it did.
  bool keep_head_of(const char* p, size_t n, size_t start);
  // Keeps the head of the last line from `floor` to the one at `start` (both
  // line starts) that repeats the month text.
  void keep_last_head(const char* p, size_t n, size_t floor, size_t start);

  int64_t boundaries_ = 0;
  int64_t line_index_ = 0;
  int month_ = 0;  // the last dated line's month, 0 before the first
  char month_text_[kMonthSize] = {};
  char last_head_[kHeadSize] = {};  // the last dated line's first columns
  size_t last_size_ = 0;
  uint32_t months_seen_ = 0;
};

// The years of a log once it has been read to its end: the year of every
// year index the count gave on the way, for the local time `now`.
class KnownYears {
 public:
  KnownYears(const LogYears& whole_log, const std::tm& now)
      : last_index_(whole_log.boundaries()),
        last_year_(whole_log.year_of(whole_log.boundaries(), now)) {}

  int year_of(int64_t index) const { return last_year_ - static_cast<int>(last_index_ - index); }
  // The lowest year index of `year` and the years after it.
  int64_t first_index_of(int year) const { return last_index_ - (last_year_ - year); }

 private:
  int64_t last_index_ = 0;
  int last_year_ = 0;
};

}  // namespace board::maximus_log

#endif  // BOARD_MAXIMUS_LOG_H_
