// The one call scan's fast path against the plain reading of every line,
// through both programs' rules: callers' window of days and veskar's calls
// of today. On many small generated logs full of the awkward cases, on every
// vector level the processor runs, through both ways of reading the log. The
// scans compared read a copy that a second run of these tests reads short
// (board_short_read_test), against the plain reading of the log itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "callers/log_scan.h"
#include "platform/display_file.h"
#include "platform/dos_text_reader.h"
#include "platform/files.h"
#include "platform/simd.h"
#include "terminal/console.h"
#include "testing/log_maker.h"
#include "testing/scan_reader.h"
#include "testing/short_reads.h"
#include "testing/simd_level.h"
#include "testing/temp_dir.h"
#include "veskar/callers_list.h"
#include "veskar/io_latch.h"
#include "veskar/user_file.h"

// callers: the calls of a window of days.
namespace callers {
namespace {

using platform::simd::Level;

// Logs of a few years, their clock moving on from 1 January.
constexpr testing_support::LogPlan kYearsOfLog{1, 1, testing_support::LogClock::kOverYears};

struct Result {
  int32_t count = 0;
  std::vector<std::string> rows;
};

// Reads through a mapping when `buffer` is 0, in areas of `area` bytes
// (small ones, so that the reader crosses their ends many times).
Result scan_file(const std::string& path, const std::tm& now, int32_t days, ScanPath way,
                 size_t buffer, size_t area = platform::DosTextReader::kDefaultArea) {
  testing_support::ScanReader reader(path, buffer, area);  // as callers reads its log
  EXPECT_TRUE(reader.ok());
  Result r;
  r.count = list_calls(
      reader.get(), {"sysop", "Eve"}, fix_window(now, days),
      [&r](const CallRow& row) {
        r.rows.push_back(std::to_string(row.day) + " " + row.month + " " +
                         std::to_string(row.hour) + ":" + std::to_string(row.minute) + " " +
                         row.user_name + "|" + row.calls_to_date + "|" + row.time_online);
      },
      way);
  return r;
}

// Calls on the window's days a year before `now`, by the sysop (whose call
// never closes), by an excluded caller and by a plain one, then a line six
// months on, so that the next line of January starts a new year after them.
std::string earlier_year_calls(const std::tm& now, uint32_t seed) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string month = kMonths[now.tm_mon];
  auto line = [&](int days_back, int hour, const std::string& text) {
    char head[32];
    std::snprintf(head, sizeof head, "+ %2d %s %02d:%02d:00 MAX1 ",
                  std::max(1, now.tm_mday - days_back), month.c_str(), hour, 10 + days_back);
    return head + text + "\r\n";
  };
  const int back = static_cast<int>(seed % 3);
  std::string out = line(back, 9, "sysop calling (U#=0)");
  out += line(back, 10, "Eve Ng calling (U#=7)") +
         line(back, 10, "Eve Ng off-line. Calls=4, Len=9, Today=9");
  out += line(0, 11, "Bob calling (U#=2)") + line(0, 12, "Bob off-line. Calls=8, Len=5, Today=5");
  out += "= 15 " + std::string(kMonths[(now.tm_mon + 6) % 12]) + " 10:00:00 MAX1 Event 6\r\n";
  return out;
}

// `log` with the calls of an earlier year on the window's days before it,
// or inside it before a new year; now and then an unfinished last line.
std::string with_earlier_years(std::string log, const std::tm& now, uint32_t seed) {
  const std::string earlier = earlier_year_calls(now, seed);
  if (seed % 3 == 0) log = earlier + log;
  if (seed % 3 == 1) {
    size_t at = log.find('\n', log.size() * (seed % 7) / 8);
    at = at == std::string::npos ? log.size() : at + 1;
    log.insert(at, earlier + "=  1 Jan 00:10:00 MAX1 Event 1\r\n");
  }
  if (seed % 5 == 0) log += "+ 1 Jan 10:00:00 MAX1 Ann Lee calling (U#=1)";
  return log;
}

TEST(LogScanDiff, FastScanListsWhatThePlainReadingLists) {
  testing_support::SimdLevelGuard guard;
  testing_support::TempDir dir;
  const std::string path = dir.file("max.log");
  const std::string disturbed = dir.file(std::string(testing_support::kDisturbed) + ".log");
  int listed = 0;
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    testing_support::LogMaker maker(seed, kYearsOfLog);
    std::string log = maker.make(40 + static_cast<int>(seed % 160));
    std::tm now = maker.now();
    // Now and then the log's last line lies more than a day after now.
    if (seed % 11 == 0 && now.tm_mday > 2) now.tm_mday -= 2;
    log = with_earlier_years(log, now, seed);
    dir.write("max.log", log);
    dir.write(std::string(testing_support::kDisturbed) + ".log", log);
    // Mostly a week or less; now and then months, or more than a year.
    const int32_t days =
        seed % 10 == 0 ? 20 + static_cast<int32_t>(seed % 420) : 1 + static_cast<int32_t>(seed % 7);
    const size_t small = 300 + seed % 200;  // lines cross the refills
    Result plain = scan_file(path, now, days, ScanPath::kPlain, small);
    ASSERT_EQ(plain.count, static_cast<int32_t>(plain.rows.size()));
    listed += plain.count;
    Result plain_again = scan_file(disturbed, now, days, ScanPath::kPlain, small + 7);
    ASSERT_EQ(plain.rows, plain_again.rows) << "seed " << seed;
    for (Level level : platform::simd::levels()) {
      platform::simd::set_level(level);
      for (size_t buffer : {small, platform::DosTextReader::kDefaultBufferSize, size_t{0}}) {
        Result fast = scan_file(disturbed, now, days, ScanPath::kFast, buffer);
        ASSERT_EQ(plain.rows, fast.rows)
            << "seed " << seed << ", " << platform::simd::name(level) << ", buffer " << buffer;
        ASSERT_EQ(plain.count, fast.count) << "seed " << seed;
      }
      const size_t area = 4096 * (1 + seed % 3);
      Result fast = scan_file(disturbed, now, days, ScanPath::kFast, 0, area);
      ASSERT_EQ(plain.rows, fast.rows)
          << "seed " << seed << ", " << platform::simd::name(level) << ", area " << area;
      // The scan proper begun at many places after the light pass.
      for (size_t buffer : {small, size_t{0}}) {
        Result fine = scan_file(disturbed, now, days, ScanPath::kFastFine, buffer, area);
        ASSERT_EQ(plain.rows, fine.rows)
            << "seed " << seed << ", " << platform::simd::name(level) << ", begun at many places";
      }
    }
  }
  // The generated logs must reach the window often enough to mean something.
  EXPECT_GT(listed, 200);
  if (testing_support::reads_made_short()) {
    EXPECT_GT(testing_support::disturbed_reads(), 0);
  }
}

// A log of calls every ten minutes for three and a half years up to `end`,
// some 30 MiB: long enough that the fast scan looks back at lines a MiB
// apart for the new years before it reads. Around each new year a node a
// little behind writes lines of 31 December; a year before `end` the sysop
// calls on the window's days and never logs off.
std::string years_of_calls(std::time_t end, int days = 1280, int every = 600) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string log;
  char text[160];
  int n = 0;
  for (std::time_t t = end - std::time_t{days} * 86400; t < end; t += every, ++n) {
    std::tm at{};
    localtime_r(&t, &at);
    const bool sysop = t > end - 368 * 86400 && t < end - 362 * 86400 && n % 40 == 0;
    const std::string name = sysop ? "sysop" : "Caller " + std::to_string(n % 97);
    std::snprintf(text, sizeof text, "+ %2d %s %02d:%02d:00 MAX1 %s calling (U#=%d)\r\n",
                  at.tm_mday, kMonths[at.tm_mon], at.tm_hour, at.tm_min, name.c_str(), n % 97);
    log += text;
    if (at.tm_mon == 0 && at.tm_mday == 1 && at.tm_hour == 0) {
      log += "= 31 Dec 23:58:00 MAX2 a node a little behind\r\n";
    }
    if (!sysop) {
      std::snprintf(text, sizeof text,
                    "+ %2d %s %02d:%02d:00 MAX1 %s off-line. Calls=%d, Len=9, Today=9\r\n",
                    at.tm_mday, kMonths[at.tm_mon], at.tm_hour, at.tm_min + 9, name.c_str(),
                    n % 500);
      log += text;
    }
    log += "\r\n";
  }
  return log;
}

TEST(LogScanDiff, LongLogsOfManyYears) {
  testing_support::SimdLevelGuard guard;
  testing_support::TempDir dir;
  const std::string path = dir.file("max.log");
  struct Case {
    const char* what;
    int year, month, day;
    int32_t days;
    int span_days, every;  // the log: calls every `every` seconds over the span
    const char* early;     // a line at the log's start, naming a month the window wants
  } kCases[] = {
      {"in the middle of a year", 2026, 6, 15, 7, 1280, 600, ""},
      {"across the new year", 2027, 1, 3, 7, 1280, 600, ""},
      {"on the first of January", 2027, 1, 1, 1, 1280, 600, ""},
      // Less than a year: the light pass begins after the months the
      // window wants only where no line before names one.
      {"five months", 2026, 9, 20, 7, 150, 75, ""},
      {"five months, the first call a clock set ahead", 2026, 9, 20, 7, 150, 75,
       "+ 15 Sep 10:00:00 MAX1 Early Bird calling (U#=1)\r\n"
       "+ 15 Sep 10:05:00 MAX1 Early Bird off-line. Calls=1, Len=5, Today=5\r\n\r\n"},
  };
  for (const Case& c : kCases) {
    std::tm now{};
    now.tm_year = c.year - 1900;
    now.tm_mon = c.month - 1;
    now.tm_mday = c.day;
    now.tm_hour = 12;
    now.tm_isdst = -1;
    const std::time_t end = std::mktime(&now);
    dir.write("max.log", c.early + years_of_calls(end, c.span_days, c.every));
    const Result plain = scan_file(path, now, c.days, ScanPath::kPlain, 64 * 1024);
    EXPECT_GT(plain.count, 100) << c.what;
    if (*c.early != '\0') {
      EXPECT_EQ("15 Sep 10:5 Early Bird|1|5", plain.rows.front()) << c.what;
    }
    for (size_t buffer : {platform::DosTextReader::kDefaultBufferSize, size_t{0}}) {
      EXPECT_EQ(plain.rows, scan_file(path, now, c.days, ScanPath::kFast, buffer).rows)
          << c.what << ", buffer " << buffer;
    }
    // The byte 26 search of a mapped log each way, not only the one timed cheaper.
    using Way = platform::DosTextReader::SearchWay;
    for (Way way : {Way::kRead, Way::kMapping}) {
      platform::DosTextReader::set_search_way(way);
      EXPECT_EQ(plain.rows, scan_file(path, now, c.days, ScanPath::kFast, 0).rows) << c.what;
    }
    platform::DosTextReader::set_search_way(Way::kTimed);
  }
}

// The line the pass stops at for its stray CR looks to the masks as if it
// repeated the month ("aed\r+Mar"); the dated line before it still decides
// the year of the call: a node's clock ahead (no row) or the day itself.
TEST(LogScanDiff, StopAtALineThatSeemsToRepeatTheMonth) {
  testing_support::SimdLevelGuard guard;
  testing_support::TempDir dir;
  const std::string path = dir.file("max.log");
  std::tm now{};
  now.tm_year = 126;
  now.tm_mon = 2;
  now.tm_mday = 4;
  now.tm_hour = 12;
  const std::string call = "+  4 Mar 10:00:00 MAX1 Ann Lee calling (U#=1)\r\n";
  const std::string closed = " Mar 10:20:00 MAX1 Ann Lee off-line. Calls=3, Len=4, Today=1\r\n";
  const std::string read = "=  4 Mar 10:30:00 MAX1 Read messages in area 1\r\n";
  const std::string ahead = "=  9 Mar 10:00:00 MAX2 a node's clock ahead\r\n";
  const struct {
    std::string log;
    int32_t rows;
  } kCases[] = {
      {call + "+  4" + closed + "x\r\n" + read + ahead + "aed\r+Mar\r\n", 0},
      {call + "+  9" + closed + "x\r\n" + read + "aed\r+Mar\r\n", 1},
  };
  for (const auto& c : kCases) {
    dir.write("max.log", c.log);
    const Result plain = scan_file(path, now, 1, ScanPath::kPlain, 300);
    EXPECT_EQ(plain.count, c.rows) << c.log;
    for (Level level : platform::simd::levels()) {
      platform::simd::set_level(level);
      for (size_t buffer : {size_t{300}, platform::DosTextReader::kDefaultBufferSize, size_t{0}}) {
        EXPECT_EQ(plain.rows, scan_file(path, now, 1, ScanPath::kFast, buffer).rows)
            << c.log << platform::simd::name(level) << ", buffer " << buffer;
      }
    }
  }
}

}  // namespace
}  // namespace callers

// veskar: the calls of today.
namespace veskar {
namespace {

constexpr char kSysop[] = "Sys Op";
constexpr int kToday = 14;  // of March
// Logs crowded around today: 14 March, or New Year's Day, when nodes still
// in the old year write lines of 31 December among today's.
using testing_support::LogClock;
using testing_support::LogPlan;
constexpr LogPlan kAroundToday{3, kToday, LogClock::kAroundTheDay};
constexpr LogPlan kAroundNewYear{1, 1, LogClock::kAroundTheDay};

struct Found {
  std::string list;
  std::optional<int64_t> first_call;
  bool read_ok = false;
};

// A buffer of 0 reads through a mapping in areas of `area` bytes.
Found scan(const std::string& dir, const std::string& log_path, size_t buffer, size_t area,
           board::call_scan::ScanPath way, const std::tm& now) {
  testing_support::ScanReader log(log_path, buffer, area);
  EXPECT_TRUE(log.ok());
  platform::DisplayFile list;
  const std::string list_path = dir + "/TODAY.BBS";
  EXPECT_TRUE(list.create(list_path).ok());
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  terminal::Console console(null_fd, false);
  IoLatch latch;
  Found out;
  TodaysCalls r = list_todays_calls(log.get(), ScanInput{kSysop, dir + "/User.BBS", now, way},
                                    list, console, &latch);
  out.first_call = r.first_call;
  out.read_ok = r.read.ok();
  EXPECT_TRUE(list.commit().ok());
  EXPECT_TRUE(platform::read_whole_file(list_path, &out.list).ok());
  ::close(null_fd);
  return out;
}

// 2026-03-`day` at `hour`:00.
std::tm march(int day, int hour) {
  std::tm now{};
  now.tm_year = 2026 - 1900;
  now.tm_mon = 2;
  now.tm_mday = day;
  now.tm_hour = hour;
  return now;
}

// Scans the log at `path` by reading every line, then fast on every vector
// level, read and mapped, and checks that each lists what the first does.
// Returns what reading every line found; `what` names the log.
Found expect_same_scans(const testing_support::TempDir& dir, const std::string& log,
                        const std::tm& now, size_t small_buffer, size_t small_area,
                        const std::string& what) {
  // The plain scan reads MAX.LOG; the others read a copy that the fault
  // library, where it is loaded, reads short.
  const std::string disturbed_name = std::string(testing_support::kDisturbed) + ".LOG";
  dir.write("MAX.LOG", log);
  dir.write(disturbed_name, log);
  const std::string disturbed = dir.file(disturbed_name);
  using board::call_scan::ScanPath;
  const Found plain = scan(dir.path(), dir.file("MAX.LOG"), small_buffer, 0, ScanPath::kPlain, now);
  EXPECT_TRUE(plain.read_ok) << what;
  const Found plain_again =
      scan(dir.path(), disturbed, small_buffer + 7, 0, ScanPath::kPlain, now);
  EXPECT_TRUE(plain.list == plain_again.list && plain.first_call == plain_again.first_call)
      << what << ", reading every line of the disturbed copy";
  for (platform::simd::Level level : platform::simd::levels()) {
    platform::simd::set_level(level);
    struct Way {
      size_t buffer, area;
      ScanPath path;
    } ways[] = {{small_buffer, 0, ScanPath::kFast},
                {platform::DosTextReader::kDefaultBufferSize, 0, ScanPath::kFast},
                {0, platform::DosTextReader::kDefaultArea, ScanPath::kFast},
                {0, small_area, ScanPath::kFast},
                {small_buffer, 0, ScanPath::kFastFine},
                {0, small_area, ScanPath::kFastFine}};
    for (const Way& w : ways) {
      const Found fast = scan(dir.path(), disturbed, w.buffer, w.area, w.path, now);
      const bool same = plain.list == fast.list && plain.first_call == fast.first_call;
      EXPECT_TRUE(same) << what << ", " << platform::simd::name(level) << ", buffer " << w.buffer
                        << ", area " << w.area;
      EXPECT_TRUE(fast.read_ok) << what;
      if (!same) break;  // on to the next level
    }
  }
  return plain;
}

// The 14th of March of a year before the log's: its calls by the sysop and
// by a caller, the caller's cut short, then a line of November.
std::string last_years_today() {
  return "+ 14 Mar 09:00:00 MAX1 Sys Op calling (U#=0)\r\n"
         "+ 14 Mar 09:10:00 MAX1 Bob Ray calling (U#=2)\r\n"
         "  14 Mar 09:10:00 MAX1 Bob Ray (2400 baud)\r\n"
         "+ 20 Nov 10:00:00 MAX1 Begin, v2.0\r\n";
}

TEST(VeskarLogScanDiff, FastScanListsWhatReadingEveryLineLists) {
  testing_support::SimdLevelGuard guard;
  testing_support::TempDir dir;
  dir.write("User.BBS", std::string(4 * kUserRecordSize, 'u'));
  int listed = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    const LogPlan& plan = seed % 4 == 0 ? kAroundNewYear : kAroundToday;
    std::tm now = march(kToday, 23);
    now.tm_mon = plan.month - 1;
    now.tm_mday = plan.day;
    const int lines = 100 + static_cast<int>(seed % 400);
    std::string log = testing_support::LogMaker(seed, plan).make(lines);
    // Today a year before: the sysop's call, and calls the scan must not follow.
    if (seed % 3 == 0) log = last_years_today() + log;
    if (seed % 5 == 0) log += "+ 14 Mar 11:00:00 MAX1 Ann Lee calling (U#=1)";  // unfinished
    const Found plain = expect_same_scans(dir, log, now, 300 + seed % 200, 4096 * (1 + seed % 3),
                                          "seed " + std::to_string(seed));
    listed += plain.first_call ? 1 : 0;
  }
  // The generated logs must hold calls of today often enough to mean something.
  EXPECT_GT(listed, 100);
  if (testing_support::reads_made_short()) {
    EXPECT_GT(testing_support::disturbed_reads(), 0);
  }
}

// Logs whose last lines are short or hold part of a date, stray CRs or
// control bytes, after a call of 4 March; each is listed at noon that day.
TEST(VeskarLogScanDiff, ShortAndBrokenLinesAfterTodaysCall) {
  const std::tm now = march(4, 12);
  testing_support::SimdLevelGuard guard;
  testing_support::TempDir dir;
  dir.write("User.BBS", std::string(4 * kUserRecordSize, 'u'));
  const std::string call =
      "+  4 Mar 10:00:00 MAX1 Ann Lee calling (U#=1)\r\n"
      "=  4 Mar 10:20:00 MAX1 Ann Lee off-line. Calls=3, Len=4, Today=1\r\n\r\n";
  const char* const kTails[] = {
      "+  4 Mar\na\n 4 Mar\n",
      "+  4 Mar\nab\n 4 Mar\n",
      "=  9 Mar 10:00:00 MAX2 a node's clock ahead\r\n+  4 Mar\na\n 4 Mar\n",
      "=  9 Mar 10:00:00 MAX2 a node's clock ahead\r\n+  4 Mar\nab\n 4 Mar\n",
      "\r \001\r Dec\r\n",
      "\r \001\r Xyz\r\n",
      "\r \001\r Dec\r\n+  4 Mar 11:00:00 MAX1 Read messages\r\n",
  };
  for (const char* tail : kTails) {
    const std::string what = testing::PrintToString(std::string(tail));
    const Found plain = expect_same_scans(dir, call + tail, now, 300, 4096, what);
    EXPECT_TRUE(plain.first_call.has_value()) << what;
  }
}

// A line the pass stops at for a stray CR or a byte 26 may look to its
// masks as if it repeated the month ("aed\r+Mar": "Mar" where a date's month
// stands until the CR is dropped); the dated line before it still decides
// the year, here a clock ahead (nothing listed) or the day itself (listed).
TEST(VeskarLogScanDiff, StopAtALineThatSeemsToRepeatTheMonth) {
  const std::tm now = march(4, 12);
  testing_support::SimdLevelGuard guard;
  testing_support::TempDir dir;
  dir.write("User.BBS", std::string(4 * kUserRecordSize, 'u'));
  const std::string call = "+  4 Mar 10:00:00 MAX1 Ann Lee calling (U#=1)\r\n";
  const std::string ahead = "=  9 Mar 10:00:00 MAX2 a node's clock ahead\r\n";
  const std::string read = "=  4 Mar 10:30:00 MAX1 Read messages in area 1\r\n";
  // Read through a mapping, the byte 26 past the reader's first window is
  // the pass's to find.
  std::string many_reads;
  for (int i = 0; i < 100; ++i) many_reads += read;
  const struct {
    std::string log;
    bool listed;
  } kCases[] = {
      {call + "x\r\n\r\n" + read + ahead + "aed\r+Mar\r\n", false},
      {call + "x\r\n\r\n" + many_reads + ahead + "aed\x1a+Mar\r\n", false},
      {call + ahead + "\r\nx\r\n" + read + "aed\r+Mar\r\n", true},
      {call + ahead + "\r\nx\r\n" + many_reads + "aed\x1a+Mar\r\n", true},
  };
  for (const auto& c : kCases) {
    const std::string what = testing::PrintToString(c.log);
    const Found plain = expect_same_scans(dir, c.log, now, 300, 4096, what);
    EXPECT_EQ(plain.first_call.has_value(), c.listed) << what;
  }
}

}  // namespace
}  // namespace veskar
