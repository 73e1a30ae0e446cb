/*
 * Pins down how a log line's fixed columns are read: month names, the message text and two-column
 * numbers. The month tests build their lines with in_case() and line_of(), and ask both
 * month_number(), which takes a bare name, and names_month(), which looks at columns 6-8 of a
 * line. The other tests pass literal lines, many cut short to probe the bounds.
 */
#include "platform/maximus_log.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::maximus_log {
namespace {

// Returns `name` with the letters whose bit in `mask` is set in upper case,
// the others in lower case.
std::string in_case(std::string_view name, int mask) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    // Setting bit 0x20 lowers an ASCII letter; mask bit i then raises letter i, so mask 5 turns
    // Mar into MaR.
    char lower = static_cast<char>(out[i] | 0x20);
    out[i] = (mask >> i & 1) ? static_cast<char>(lower - 'a' + 'A') : lower;
  }
  return out;
}

std::string line_of(std::string_view month) {
  return "+ 15 " + std::string(month) + " 09:41:07 MAX1 Ann Lee calling (U#=3)";
}

TEST(MaximusLog, EveryMonthInEveryLetterCase) {
  for (int month = 1; month <= 12; ++month) {
    for (int mask = 0; mask < 8; ++mask) {
      const std::string name = in_case(kMonthNames[month - 1], mask);
      EXPECT_EQ(month, month_number(name)) << name;
      const std::string line = line_of(name);
      for (int other = 1; other <= 12; ++other) {
        EXPECT_EQ(other == month, names_month(line, other)) << line << " as " << other;
      }
    }
  }
}

TEST(MaximusLog, LookAlikesAreNoMonth) {
  using std::string_view_literals::operator""sv;
  // "Xan" and "Jbm" fall in January's table slot; a NUL or bit 7 set on a
  // letter must not pass for the letter.
  const std::string_view kBad[] = {"",       "Ja",     "Janu",   "Jun ",   " Jun",
                                   "naJ",    "Xan",    "Jbm",    "J\xE1n", "\312an",
                                   "Ju\xEE", "J\0n"sv, "Ja\0"sv, "Se\x10", "May\x80"};
  for (std::string_view bad : kBad) {
    EXPECT_EQ(kNoMonth, month_number(bad)) << bad;
    // names_month() looks at three columns only, so Janu set in a line would pass as Jan; only
    // three-character names can be tried there.
    if (bad.size() != 3) continue;
    const std::string line = line_of(bad);
    for (int month = 1; month <= 12; ++month) EXPECT_FALSE(names_month(line, month)) << line;
  }
}

TEST(MaximusLog, ShortLines) {
  // Seven characters, one short of the eight that reach column 8.
  EXPECT_FALSE(names_month("+ 15 Ma", 3));
  EXPECT_TRUE(names_month("+ 15 Mar", 3));
  EXPECT_FALSE(names_month("", 1));
  EXPECT_EQ("", month_text("+ 15 "));
  EXPECT_EQ("Ma", month_text("+ 15 Ma"));
  EXPECT_EQ("Mar", month_text("+ 15 Mar 09"));
  EXPECT_EQ("", message_text("+ 15 Mar 09:41:07 MAX1 "));  // 23 characters
  EXPECT_EQ("A", message_text("+ 15 Mar 09:41:07 MAX1 A"));
  EXPECT_EQ("", message_text(""));
}

TEST(MaximusLog, TwoColumnNumbers) {
  struct Case {
    const char* line;
    size_t index;
    int want;
  };
  // Two digits, or a blank and a digit, take the quick path; signs, tabs, letters and fields cut
  // by the line's end go through the slower loop, as with 4x, which stops at x and gives 4.
  const Case kCases[] = {
      {"+ 15 Mar 09:41:07", kDayIndex, 15},
      {"+  5 Mar 09:41:07", kDayIndex, 5},
      {"+ 05 Mar 23:07:07", kHourIndex, 23},
      {"+ 05 Mar 23:07:07", kMinuteIndex, 7},
      {"+    Mar", kDayIndex, 0},
      {"+ -3 Mar", kDayIndex, -3},
      {"+ +7 Mar", kDayIndex, 7},
      {"+ 4x Mar", kDayIndex, 4},
      {"+ x4 Mar", kDayIndex, 0},
      {"+ \t4 Mar", kDayIndex, 4},
      {"+ - Mar", kDayIndex, 0},
      {"+ 123", kDayIndex, 12},  // two columns alone
      {"+ 1", kDayIndex, 1},
      {"+ ", kDayIndex, 0},
      {"+ 15 Mar 09:4", kMinuteIndex, 4},
      {"+ 15 Mar", kHourIndex, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.want, two_column_number(c.line, c.index)) << c.line << " at " << c.index;
  }
}

}  // namespace
}  // namespace platform::maximus_log
