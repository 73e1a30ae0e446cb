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
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "callers/log_scan.h"
#include "platform/display_file.h"
#include "platform/dos_text_reader.h"
#include "platform/files.h"
#include "platform/simd.h"
#include "terminal/console.h"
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

// Writes logs of a few years in log order, each line drawn from the kinds a
// real log holds and the odd ones a damaged or hand-edited log may hold.
class LogMaker {
 public:
  explicit LogMaker(uint32_t seed) : rng_(seed) {}

  std::string make(int lines) {
    std::string log;
    for (int i = 0; i < lines; ++i) {
      advance_clock();
      log += one_line();
      if (pick(400) == 0) log += '\x1a';  // the end of the text, wherever it falls
    }
    return log;
  }

  // A clock near the end of the log, so that its last calls fall in the window.
  std::tm now() {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = month_;
    t.tm_mday = day_ + static_cast<int>(pick(3));
    bool late = pick(4) != 0;  // else some of the last day's calls lie ahead of it
    t.tm_hour = late ? 23 : static_cast<int>(pick(24));
    t.tm_min = late ? 59 : static_cast<int>(pick(60));
    return t;
  }

 private:
  uint32_t pick(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }

  // Mostly the same day, at times the next, at times a jump to a later
  // month, a fall into a new year or a clock set back a month.
  void advance_clock() {
    uint32_t r = pick(200);
    if (r < 8 && ++day_ > 31) {
      day_ = 1;
      month_ = (month_ + 1) % 12;
    }
    if (r == 30) month_ = (month_ + 1 + static_cast<int>(pick(4))) % 12;
    if (r == 31) {  // a new year
      month_ = static_cast<int>(pick(3));
      day_ = 1 + static_cast<int>(pick(2));
    }
    if (r == 32) month_ = (month_ + 11) % 12;
  }

  std::string month_text() {
    static const char* const kNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (late_node_) return "Dec";
    std::string m = kNames[month_];
    switch (pick(30)) {
      case 0:
        for (char& c : m) c = static_cast<char>(c & ~0x20);
        return m;
      case 1:
        for (char& c : m) c = static_cast<char>(c | 0x20);
        return m;
      case 2:
        return "Foo";
      case 3:
        return "M\rr";
      default:
        return m;
    }
  }

  std::string two(int value, bool odd) {
    static const char* const kOdd[] = {"  ", "-1", "99", "x5", " +", "7 ", "\r5"};
    if (odd) return kOdd[pick(7)];
    char buf[8];
    std::snprintf(buf, sizeof buf, pick(2) ? "%2d" : "%02d", value);
    return buf;
  }

  // "P dd Mon hh:mm:ss NODE " with the priority, the columns and the node's
  // length (which moves the message off column 24) sometimes odd.
  std::string head() {
    static const char kPriority[] = {'+', '+', '+', '+', '+', '+', '+', '+', '=', '!'};
    static const char* const kNode[] = {"MAX1 ", "MAX1 ", "MAX1 ", "MAX1 ",  "MAX1 ",
                                        "MAX1 ", "MAX1 ", "MAX ",  "MAX12 ", "M "};
    bool odd = pick(20) == 0;
    // Early in a year, now and then a line of a node whose clock is still
    // in the last one: 31 December, late, about a day behind the others.
    late_node_ = month_ == 0 && day_ <= 2 && pick(3) == 0;
    int day = late_node_ ? 31 : day_;
    int hour = late_node_ ? 18 + static_cast<int>(pick(6)) : static_cast<int>(pick(24));
    return std::string(1, kPriority[pick(10)]) + " " + two(day, odd && pick(2)) + " " +
           month_text() + " " + two(hour, odd && pick(2)) + ":" +
           two(static_cast<int>(pick(60)), odd && pick(2)) + ":00 " + kNode[pick(10)];
  }

  std::string name() {
    static const char* const kNames[] = {"Ann Lee", "sysop",   "SYSOP Two", "Bob",
                                         "Cy [x]",  "Dee\x9b", "ann lee",   "Eve Ng"};
    return kNames[pick(8)];
  }

  std::string message() {
    std::string who = name();
    switch (pick(14)) {
      case 0:
      case 1:
      case 2:
      case 3:
        caller_ = who;
        return who + " calling (U#=" + std::to_string(pick(99)) + ")";
      case 4:
      case 5:
      case 6:
        if (pick(4) != 0) who = caller_;
        return who + " off-line. Calls=" + std::to_string(pick(500)) +
               ", Len=" + std::to_string(pick(60)) + ", Today=" + std::to_string(pick(60));
      case 7:
        return pick(2) ? "Begin, v3.01" : "Event 1";
      case 8:  // "calling" pushed to or across the end of the first piece
        return std::string(220 + pick(40), 'x') + " calling";
      case 9:
        return who + " calling" + std::string(pick(2) ? 240 + pick(20) : 1000 + pick(3000), '.');
      case 10:
        return "recalling nothing, calling nobody";
      default:
        return "Event " + std::to_string(pick(1000));
    }
  }

  std::string one_line() {
    std::string text;
    uint32_t kind = pick(30);
    if (kind == 0) {
      text = "";
    } else if (kind == 1) {
      text = std::string(253 + pick(4), pick(2) ? 'y' : ' ');  // around the piece size
    } else if (kind == 2) {
      text = "calling at column one";
    } else {
      text = head() + message();
    }
    if (pick(25) == 0 && !text.empty()) text.insert(pick(static_cast<uint32_t>(text.size())), "\r");
    return text + (pick(8) == 0 ? "\n" : "\r\n");
  }

  std::mt19937 rng_;
  int month_ = 0;
  int day_ = 1;
  bool late_node_ = false;
  std::string caller_ = "Bob";
};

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
    LogMaker maker(seed);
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
std::string years_of_calls(std::time_t end) {
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string log;
  char text[160];
  int n = 0;
  for (std::time_t t = end - 1280 * 86400; t < end; t += 600, ++n) {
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
  } kCases[] = {
      {"in the middle of a year", 2026, 6, 15, 7},
      {"across the new year", 2027, 1, 3, 7},
      {"on the first of January", 2027, 1, 1, 1},
  };
  for (const Case& c : kCases) {
    std::tm now{};
    now.tm_year = c.year - 1900;
    now.tm_mon = c.month - 1;
    now.tm_mday = c.day;
    now.tm_hour = 12;
    now.tm_isdst = -1;
    const std::time_t end = std::mktime(&now);
    dir.write("max.log", years_of_calls(end));
    const Result plain = scan_file(path, now, c.days, ScanPath::kPlain, 64 * 1024);
    EXPECT_GT(plain.count, 100) << c.what;
    for (size_t buffer : {platform::DosTextReader::kDefaultBufferSize, size_t{0}}) {
      EXPECT_EQ(plain.rows, scan_file(path, now, c.days, ScanPath::kFast, buffer).rows)
          << c.what << ", buffer " << buffer;
    }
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
// Now and then another month, or one that starts a new year.
const char* const kOtherMonths[] = {"Feb", "Apr", "MAR", "Dec", "Jan"};

class LogMaker {
 public:
  // A byte 26 ends the text: only one log in four holds any, so that the
  // others are read to their last lines.
  explicit LogMaker(uint32_t seed) : rng_(seed), end_of_text_(pick(4) == 0) {}

  std::string make(int lines) {
    std::string log;
    for (int i = 0; i < lines; ++i) log += line();
    if (pick(2) == 0) log += tail();
    return log;
  }

 private:
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  // Columns 2-4: the day as veskar and the pass read it, at times odd.
  std::string day() {
    static const char* const kOdd[] = {"  5", " 5 ", "+14", "014", "114", " 1x", "-14", "\r14"};
    if (pick(12) == 0) return kOdd[pick(8)];
    char buf[8];
    int d = pick(3) == 0 ? 13 + static_cast<int>(pick(3)) : kToday;
    std::snprintf(buf, sizeof buf, pick(2) ? " %2d" : " %02d", d);
    return buf;
  }

  // A line shorter than a date, one that holds only part of a date or a date
  // a node's clock put ahead, stray CRs and control bytes: the year count
  // must take each as reading every line does.
  std::string broken_line() {
    static const char* const kBroken[] = {
        "a",
        "ab",
        "+",
        "abcd",
        " 14 Mar",
        "+ 14 Mar",
        "+ 14 Ma",
        "+ 16 Mar 10",
        "= 31 Mar 23:00:00 MAX2 ahead",
        "\r \001\r Dec",
        "\r+ 14 Mar 10:00:00 MAX1 ",
        " \001\002 Dec\177",
        "+ 14\rMar",
        "\001\002\r",
    };
    return kBroken[pick(std::size(kBroken))];
  }

  // The last lines of a log, where the last dated line decides the year of
  // the whole log: a date a node's clock put ahead, one that is not, then
  // lines shorter than a date, each followed by a line that holds only part
  // of one where a whole date's month would stand, and broken lines.
  std::string tail() {
    std::string out = "\r\n";  // the empty line after a call
    if (pick(2) == 0) out += "= 31 Mar 23:00:00 MAX2 ahead\r\n";
    if (pick(2) == 0) out += std::string("+ 14 Mar") + (pick(2) ? " 10:00:00 MAX1 x" : "") + "\r\n";
    for (size_t i = pick(4); i > 0; --i) {
      if (pick(2) == 0) {
        const size_t size = 1 + pick(4);
        out += std::string(size, 'a') + "\n" + std::string(4 - size, ' ') + "Mar\n";
      } else {
        out += broken_line() + (pick(3) == 0 ? "\n" : "\r\n");
      }
    }
    return out;
  }

  std::string line() {
    static const char kPriority[] = {'+', '+', '+', '=', '!', ' ', '#', ':'};
    static const char* const kNames[] = {"Ann Lee", "Sys Op", "Bob Ray", "Cy [x]"};
    std::string head = std::string(1, kPriority[pick(8)]) + day() + " " +
                       (pick(30) == 0 ? kOtherMonths[pick(5)] : "Mar") + " 1" +
                       std::to_string(pick(10)) + ":2" + std::to_string(pick(10)) + ":00 MAX1 ";
    std::string name = kNames[pick(4)];
    std::string text;
    switch (pick(13)) {
      case 0:
      case 1:
      case 2:
        text = head + name + " calling (U#=" + std::to_string(pick(4)) + ")";
        break;
      case 3:
        text = head + name + " not in userlist";
        break;
      case 4:
        text = head + name + " off-line. Calls=3, Len=4, Today=1";
        break;
      case 5:
        text = "";  // the empty line between calls
        break;
      case 6:  // "calling" about the cut at 255 characters, or early in a line
        text = head + std::string(220 + pick(40), 'x') + " calling (U#=1)";
        break;
      case 7:
        text = pick(2) ? "calling" : " 14 Mar calling";
        break;
      case 8:  // a stray CR, or the end of the text
        text = head + name + (pick(3) == 0 ? " cal\rling" : " calling\r x");
        if (end_of_text_ && pick(6) == 0) text += '\x1a';
        break;
      case 9:
        text = broken_line();
        break;
      default:
        text = head + "Read messages in area " + std::to_string(pick(9));
    }
    return text + (pick(15) == 0 ? "\n" : "\r\n");
  }

  std::mt19937 rng_;
  const bool end_of_text_;
};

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
  const std::tm now = march(kToday, 23);
  testing_support::SimdLevelGuard guard;
  testing_support::TempDir dir;
  dir.write("User.BBS", std::string(4 * kUserRecordSize, 'u'));
  int listed = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    std::string log = LogMaker(seed).make(100 + static_cast<int>(seed % 400));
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
