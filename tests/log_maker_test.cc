// The log maker the call scan's tests draw on makes every kind of line and
// every odd form they rely on, and its clocks move as each plan says.
#include "testing/log_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {
namespace {

constexpr LogPlan kMarch14{3, 14, LogClock::kAroundTheDay};
constexpr LogPlan kNewYear{1, 1, LogClock::kAroundTheDay};
constexpr LogPlan kYears{1, 1, LogClock::kOverYears};

// The logs of seeds 1 to 100 of `plan`, 300 lines each.
std::vector<std::string> logs_of(const LogPlan& plan) {
  std::vector<std::string> logs;
  for (uint32_t seed = 1; seed <= 100; ++seed) logs.push_back(LogMaker(seed, plan).make(300));
  return logs;
}

// The lines of `logs`, split at each LF (a CR before it stays).
std::vector<std::string> lines_of(const std::vector<std::string>& logs) {
  std::vector<std::string> lines;
  for (const std::string& log : logs) {
    for (size_t at = 0; at < log.size();) {
      size_t lf = log.find('\n', at);
      if (lf == std::string::npos) lf = log.size();
      lines.push_back(log.substr(at, lf - at));
      at = lf + 1;
    }
  }
  return lines;
}

enum class Where { kAt, kAnywhere, kWhole, kEnd };

// A form some line must take: `text` at `column`, anywhere in the line, as
// the whole line (its CR before the LF aside) or at its end.
struct Form {
  const char* what;
  Where where;
  size_t column;
  std::string text;
};

bool line_takes(std::string_view line, const Form& f) {
  switch (f.where) {
    case Where::kAt:
      return line.substr(std::min(f.column, line.size())).starts_with(f.text);
    case Where::kAnywhere:
      return line.find(f.text) != std::string_view::npos;
    case Where::kWhole:
      return line == f.text || line == f.text + "\r";
    case Where::kEnd:
      return line.ends_with(f.text);
  }
  return false;
}

void expect_every_form(const std::vector<std::string>& lines, const std::vector<Form>& forms) {
  for (const Form& f : forms) {
    bool found = false;
    for (const std::string& line : lines) found = found || line_takes(line, f);
    EXPECT_TRUE(found) << f.what << ": " << ::testing::PrintToString(f.text);
  }
}

TEST(LogMaker, LinesAroundTheDayTakeEveryForm) {
  using W = Where;
  std::vector<Form> forms = {
      // The head's columns.
      {"priority", W::kAt, 0, "+ 14 Mar "},
      {"priority", W::kAt, 0, "= 14 Mar "},
      {"priority", W::kAt, 0, "! 14 Mar "},
      {"priority", W::kAt, 0, "  14 Mar "},
      {"priority", W::kAt, 0, "# 14 Mar "},
      {"priority", W::kAt, 0, ": 14 Mar "},
      {"the day before", W::kAt, 1, " 13 Mar "},
      {"the day after", W::kAt, 1, " 15 Mar "},
      {"month in capitals", W::kAt, 4, " MAR "},
      {"month in small letters", W::kAt, 4, " mar "},
      {"no month", W::kAt, 4, " Foo "},
      {"a CR in the month", W::kAt, 4, " M\rr "},
      {"the month before", W::kAt, 4, " Feb "},
      {"the month after", W::kAt, 4, " Apr "},
      {"a month of a new year", W::kAt, 4, " Dec "},
      {"a month of a new year", W::kAt, 4, " Jan "},
      {"node", W::kAnywhere, 0, ":00 MAX1 "},
      {"short node", W::kAnywhere, 0, ":00 MAX "},
      {"long node", W::kAnywhere, 0, ":00 MAX12 "},
      {"shortest node", W::kAnywhere, 0, ":00 M "},
      // The messages.
      {"not in userlist", W::kAnywhere, 0, " not in userlist"},
      {"off-line", W::kAnywhere, 0, " off-line. Calls="},
      {"begin", W::kAnywhere, 0, "MAX1 Begin, v3.01"},
      {"event", W::kAnywhere, 0, "MAX1 Event 1"},
      {"read", W::kAnywhere, 0, "MAX1 Read messages in area "},
      {"a user past the file's", W::kAnywhere, 0, " calling (U#=5"},
      {"calling across the first piece", W::kAnywhere, 0, std::string(250, 'x') + " calling"},
      {"calling at the first piece's end", W::kEnd, 0, "xxxx calling (U#=1)\r"},
      {"calling at the first piece's end", W::kEnd, 0, "xxxx calling\r"},
      {"calling before a long tail", W::kAnywhere, 0, " calling" + std::string(240, '.')},
      {"calling before a very long tail", W::kAnywhere, 0, " calling" + std::string(1000, '.')},
      {"calling in other words", W::kAnywhere, 0, "MAX1 recalling nothing, calling nobody"},
      {"a CR in calling", W::kAnywhere, 0, " cal\rling"},
      {"a CR after calling", W::kAnywhere, 0, " calling\r x"},
      // Lines without a head.
      {"empty", W::kWhole, 0, ""},
      {"calling alone", W::kWhole, 0, "calling"},
      {"calling at column one", W::kWhole, 0, "calling at column one"},
      {"calling after a date", W::kWhole, 0, " 14 Mar calling"},
      {"a line about the piece size", W::kWhole, 0, std::string(253, 'y')},
      {"a line about the piece size", W::kWhole, 0, std::string(256, ' ')},
      {"a CR at random", W::kAnywhere, 0, "yy\ryy"},
      {"an LF alone", W::kEnd, 0, ")"},
      {"a CR LF", W::kEnd, 0, ")\r"},
      {"byte 26 before the line end", W::kEnd, 0, "\x1a\r"},
      {"byte 26 after the line end", W::kAt, 0, "\x1a"},
      // Broken lines, and the last lines of a log.
      {"broken", W::kWhole, 0, "a"},
      {"broken", W::kWhole, 0, "ab"},
      {"broken", W::kWhole, 0, "+"},
      {"broken", W::kWhole, 0, "abcd"},
      {"broken", W::kWhole, 0, " 14 Mar"},
      {"broken", W::kWhole, 0, "+ 14 Mar"},
      {"broken", W::kWhole, 0, "+ 14 Ma"},
      {"broken", W::kWhole, 0, "+ 16 Mar 10"},
      {"a clock ahead", W::kWhole, 0, "= 31 Mar 23:00:00 MAX2 ahead"},
      {"broken", W::kWhole, 0, "\r \001\r Dec"},
      {"broken", W::kWhole, 0, "\r+ 14 Mar 10:00:00 MAX1 "},
      {"broken", W::kWhole, 0, " \001\002 Dec\177"},
      {"broken", W::kWhole, 0, "+ 14\rMar"},
      {"broken", W::kWhole, 0, "\001\002\r"},
      {"a last date", W::kWhole, 0, "+ 14 Mar 10:00:00 MAX1 x"},
      {"part of a date where the month stands", W::kWhole, 0, "   Mar"},
      {"part of a date where the month stands", W::kWhole, 0, "Mar"},
  };
  // The day's columns: a blank and the day, or three odd ones.
  for (const char* day : {"  5", " 5 ", "+14", "014", "114", " 1x", "-14", "\r14", "   ", " -1",
                          " 99", " x5", "  +", " 7 ", " \r5"}) {
    forms.push_back({"day columns", W::kAt, 1, std::string(day) + " Mar "});
  }
  // The hour's and the minute's.
  for (const char* two : {"  ", "-1", "99", "x5", " +", "7 ", "\r5"}) {
    forms.push_back({"hour columns", W::kAt, 8, " " + std::string(two) + ":"});
    forms.push_back({"minute columns", W::kAt, 11, ":" + std::string(two) + ":00 "});
  }
  for (const char* name : {"Ann Lee", "sysop", "SYSOP Two", "Sys Op", "Bob", "Bob Ray", "Cy [x]",
                           "Dee\x9b", "ann lee", "Eve Ng"}) {
    forms.push_back({"caller", W::kAnywhere, 0, std::string(name) + " calling (U#="});
  }
  expect_every_form(lines_of(logs_of(kMarch14)), forms);
}

// Early in January a node still in the old year writes late lines of 31 December.
TEST(LogMaker, NodesBehindOnNewYearsDay) {
  const std::vector<std::string> lines = lines_of(logs_of(kNewYear));
  expect_every_form(lines, {{"behind", Where::kAt, 1, " 31 Dec 23:"},
                            {"behind", Where::kAt, 1, " 31 Dec 18:"},
                            {"today", Where::kAt, 1, " 01 Jan "},
                            {"today", Where::kAt, 1, "  1 Jan "},
                            {"the day before", Where::kAt, 1, " 00 Jan "}});
}

// Byte 26 lies in some logs only, so that the others are read to their end.
TEST(LogMaker, ByteTwentySixInAFewLogs) {
  int holding = 0;
  const std::vector<std::string> logs = logs_of(kMarch14);
  for (const std::string& log : logs) holding += log.find('\x1a') != std::string::npos ? 1 : 0;
  EXPECT_GT(holding, 0);
  EXPECT_LT(holding, static_cast<int>(logs.size()) / 2);
}

int month_of(std::string_view line) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 0; m < 12; ++m) {
    if (line.substr(5, 3) == kMonths[m]) return m;
  }
  return -1;
}

// The clock over years moves a day on, jumps months ahead, falls into a new
// year and is set back a month, and all the while its nodes behind write
// lines of 31 December.
TEST(LogMaker, ClockOverYears) {
  bool next_day = false, jump = false, new_year = false, set_back = false, behind = false;
  for (const std::string& log : logs_of(kYears)) {
    int month = -1, day = -1;
    for (const std::string& line : lines_of({log})) {
      // Plain heads of the clock only: the priority of calls, a day in two digits.
      if (line.size() < 24 || line[0] != '+' || line[4] != ' ' || line[8] != ' ') continue;
      if (line.substr(1, 7) == " 31 Dec" && month == 0) behind = true;
      const int m = month_of(line);
      if (m < 0 || line.compare(18, 5, "MAX1 ") != 0) continue;
      if (!std::isdigit(static_cast<unsigned char>(line[2])) ||
          !std::isdigit(static_cast<unsigned char>(line[3]))) {
        continue;
      }
      const int d = std::stoi(line.substr(2, 2));
      if (line.substr(1, 7) == " 31 Dec" && month == 0) continue;
      if (month >= 0) {
        next_day = next_day || (m == month && d == day + 1);
        jump = jump || m - month >= 2;
        new_year = new_year || month - m >= 6;
        set_back = set_back || (month - m == 1 && d == day && d > 2);  // a new year sets day 1-2
      }
      month = m;
      day = d;
    }
  }
  EXPECT_TRUE(next_day);
  EXPECT_TRUE(jump);
  EXPECT_TRUE(new_year);
  EXPECT_TRUE(set_back);
  EXPECT_TRUE(behind);
}

}  // namespace
}  // namespace testing_support
