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
// A line carries no year. These functions only look at a line: its text is
// never converted or copied.
#ifndef PLATFORM_MAXIMUS_LOG_H_
#define PLATFORM_MAXIMUS_LOG_H_

#include <cstddef>
#include <string_view>

namespace platform::maximus_log {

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

}  // namespace platform::maximus_log

#endif  // PLATFORM_MAXIMUS_LOG_H_
