/*
 * Checks how one log line is read (month names in any letter case, two-column numbers, lines cut
 * short) and how years follow from the order of the lines. The year tests show lines to a LogYears
 * in log order, note an index after a line and ask for years only after the last one, since the
 * years are counted back from the end of the log. The random test feeds the same text line by line
 * and in runs through the calling-line pass, and expects the same years at each vector level.
 */
#include "board/maximus_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "board/log_pass.h"
#include "platform/simd.h"
#include "testing/local_time.h"
#include "testing/simd_level.h"

namespace board::maximus_log {
namespace {

using testing_support::local_time;

// Returns `name` with the letters whose bit in `mask` is set in upper case,
// the others in lower case.
std::string in_case(std::string_view name, int mask) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    // Setting bit 0x20 makes an ASCII letter lower case whichever case it had, so `name` must hold
    // letters only.
    char lower = static_cast<char>(out[i] | 0x20);
    // Bit i belongs to character i: mask 5 turns "Mar" into "MaR".
    out[i] = (mask >> i & 1) ? static_cast<char>(lower - 'a' + 'A') : lower;
  }
  return out;
}

// The five characters before the month put it at kMonthIndex, where names_month looks.
std::string line_of(std::string_view month) {
  return "+ 15 " + std::string(month) + " 09:41:07 MAX1 Ann Lee calling (U#=3)";
}

TEST(MaximusLog, EveryMonthInEveryLetterCase) {
  for (int month = 1; month <= 12; ++month) {
    // Three letters have 2 x 2 x 2 = 8 patterns of upper and lower case.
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
    // names_month compares three columns and ignores what follows, so a line with "Janu" does name
    // January; only three-character names must fail in both functions.
    if (bad.size() != 3) continue;
    const std::string line = line_of(bad);
    for (int month = 1; month <= 12; ++month) EXPECT_FALSE(names_month(line, month)) << line;
  }
}

TEST(MaximusLog, ShortLines) {
  // Seven characters are one short of kMonthIndex + kMonthSize = 8; the next line has exactly the
  // eight needed.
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
  // Two digits, or a blank and a digit, take the quick way in two_column_number. The signs, the
  // tab, the letters and the fields cut short fall through to its loop: "4x" stops after the 4,
  // while "x4" stops at once and gives 0.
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

// Each line's year by the order of the lines ("dd Mon hh:mm" each), for the
// clock `now`.
std::vector<int> years_of(const std::vector<std::string>& dates, const std::tm& now) {
  LogYears years;
  std::vector<int64_t> index;
  for (const std::string& d : dates) {
    years.see("+ " + d + ":00 MAX1 text");
    // The index must be read before the next see(), which sets it anew.
    index.push_back(years.year_index());
  }
  std::vector<int> out;
  // Years come last because year_of needs the final count of boundaries and the date of the last
  // dated line.
  for (int64_t i : index) out.push_back(years.year_of(i, now));
  return out;
}

TEST(LogYears, YearsFromTheOrderOfTheLines) {
  struct Case {
    const char* what;
    std::vector<std::string> dates;
    std::tm now;
    std::vector<int> years;
  };
  const std::tm mid_march = local_time(2026, 3, 15, 12, 0);
  // In the interleaved case 1 January 00:00 has the stamp 46080 and 31 December 23:59 has 581759;
  // 46080 - 581759 + 535680 = 1 minute behind, so the second December line gets index 0 and the
  // boundary stays. With 10 January before 30 December the same sum gives 15840, more than the
  // 1440 of a day, so December moves the log on within one year; that year is 2026 because 30
  // December 2027 would lie over a day after the clock.
  const Case kCases[] = {
      {"one year", {"10 Jan 10:00", "14 Mar 10:00"}, mid_march, {2026, 2026}},
      {"December to January",
       {"20 Dec 10:00", "02 Jan 10:00", "14 Mar 10:00"},
       mid_march,
       {2025, 2026, 2026}},
      {"a fall of five months is no new year",
       {"10 Aug 10:00", "14 Mar 10:00"},
       mid_march,
       {2026, 2026}},
      {"a fall of six is one", {"10 Sep 10:00", "14 Mar 10:00"}, mid_march, {2025, 2026}},
      {"three years",
       {"14 Mar 10:00", "10 Oct 10:00", "14 Mar 10:00", "10 Oct 10:00", "14 Mar 10:00"},
       mid_march,
       {2024, 2024, 2025, 2025, 2026}},
      {"interleaved at the new year",
       {"31 Dec 23:59", "01 Jan 00:00", "31 Dec 23:59", "01 Jan 00:01"},
       local_time(2027, 1, 1, 1, 0),
       {2026, 2027, 2026, 2027}},
      {"the last line lies in the year before",
       {"10 Jan 10:00", "30 Dec 10:00"},
       local_time(2027, 1, 2, 12, 0),
       {2026, 2026}},
      {"the last line minutes ahead of now", {"15 Mar 12:10"}, mid_march, {2026}},
      {"lines without a month change nothing",
       {"20 Dec 10:00", "10 Xyz 10:00", "02 Jan 10:00"},
       mid_march,
       {2025, 2025, 2026}},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.years, years_of(c.dates, c.now)) << c.what;
}

// Shows `years` the lines of `run` through the calling-line pass, which takes
// no calling line; a line it stops at is seen alone, as the piece reader sees it.
void see_through_pass(LogYears& years, std::string_view run) {
  // The default filter has no month bit set, so no calling line can lie in its window; stops are
  // left for lines the pass cannot judge, such as one with "calling" not wholly inside the first
  // 254 characters.
  CallingLinePass pass(years, CallingFilter{}, 254);
  for (size_t at = 0; at < run.size();) {
    bool stop = false;
    // The pass returns the bytes it went over, so after a stop `at` is the start of the line to be
    // seen alone.
    at += pass.lines(run.data() + at, run.size() - at, &stop);
    if (!stop) break;
    // Each run must end in an LF: without one `lf` would be npos and lf + 1 would wrap round to 0.
    size_t lf = run.find('\n', at);
    std::string_view line = run.substr(at, lf - at);
    // The CR must not count as a column: "+ 12 De" has to stay at seven characters, too short to
    // name a month.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    years.see(line);
    at = lf + 1;
  }
}

// Lines seen in runs by the calling-line pass on every vector level give the
// same years as lines seen one by one, whatever the
// mix of months, empty and short lines, and old-year lines between.
TEST(LogYears, RunsOfLinesGiveTheYearsOfSingleLines) {
  testing_support::SimdLevelGuard guard;
  std::minstd_rand rng(5);
  // A CR LF is added to each, so "\r" gives a line with two CRs. The last one is a full head of 14
  // characters, which just after a 1 January line belongs to the year before.
  const char* const kOdd[] = {"", "\r", "x", "+ 1", "+ 12 De", "\x01\x02", "+ 31 Dec 23:59"};
  for (int round = 0; round < 400; ++round) {
    std::string text;
    int month = 1 + static_cast<int>(rng() % 12);
    int lines = static_cast<int>(rng() % 300);
    for (int k = 0; k < lines; ++k) {
      unsigned pick = static_cast<unsigned>(rng() % 100);
      if (pick < 8) {
        text += std::string(kOdd[rng() % std::size(kOdd)]) + "\r\n";
        continue;
      }
      // Picks from 16 up, 84 in 100, keep the month, so that long stretches repeat the month text;
      // a pick of 8 to 13 draws a month here and then also takes the step below.
      if (pick < 14) month = 1 + static_cast<int>(rng() % 12);  // a jump, maybe a new year
      // December wraps to January: 12 % 12 + 1 = 1.
      if (pick < 16) month = month % 12 + 1;
      char line[64];
      std::snprintf(line, sizeof line, "+ %2u %s %02u:%02u:00 MAX1 text%s\n",
                    1 + static_cast<unsigned>(rng() % 31), kMonthNames[month - 1].data(),
                    static_cast<unsigned>(rng() % 24), static_cast<unsigned>(rng() % 60),
                    rng() % 2 ? "\r" : "");
      text += line;
    }
    // One count for each vector level, indexed by the level's value and kept over all runs of the
    // round, since month and boundaries carry over from run to run.
    LogYears one_by_one, passed[3];
    for (size_t at = 0; at < text.size();) {
      size_t lf = text.find('\n', at);
      std::string_view line(text.data() + at, lf - at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      one_by_one.see(line);
      at = lf + 1;
    }
    // Runs of whole lines cut at random line ends.
    for (size_t at = 0; at < text.size();) {
      // The search starts up to 2999 bytes on but no later than the last character, which is an
      // LF, so an end is found and a run is never empty.
      size_t end = text.find('\n', std::min(text.size() - 1, at + rng() % 3000));
      const std::string run = text.substr(at, end + 1 - at);
      for (platform::simd::Level level : platform::simd::levels()) {
        platform::simd::set_level(level);
        see_through_pass(passed[static_cast<int>(level)], run);
      }
      at = end + 1;
    }
    for (const std::tm& now : {local_time(2026, 3, 15, 12, 0), local_time(2026, 12, 31, 23, 0),
                               local_time(2027, 1, 1, 0, 5)}) {
      // When the last line belongs to the year before, year_index() is one below the number of
      // boundaries; the + 1 brings in the newest year too.
      for (int64_t index = 0; index <= one_by_one.year_index() + 1; ++index) {
        for (platform::simd::Level level : platform::simd::levels()) {
          ASSERT_EQ(one_by_one.year_of(index, now),
                    passed[static_cast<int>(level)].year_of(index, now))
              << "round " << round << ", " << platform::simd::name(level);
        }
      }
    }
  }
}

}  // namespace
}  // namespace board::maximus_log
