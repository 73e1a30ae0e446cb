// Today's callers list found by the fast pass over the log, read or mapped,
// on every vector level, against the list found by reading every line: on
// generated logs with the awkward lines a board's log can hold. The scans
// compared read a copy that a second run of these tests reads short
// (board_short_read_test), against the plain reading of the log itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <iterator>
#include <random>
#include <string>

#include "daily/callers_list.h"
#include "daily/io_latch.h"
#include "daily/user_file.h"
#include "platform/console.h"
#include "platform/display_file.h"
#include "platform/dos_text_reader.h"
#include "platform/files.h"
#include "platform/simd.h"
#include "platform/testing/short_reads.h"
#include "platform/testing/simd_level.h"
#include "platform/testing/temp_dir.h"

namespace daily {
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
           bool fast, const std::tm& now) {
  platform::DosTextReader log(buffer == 0 ? platform::DosTextReader::kDefaultBufferSize : buffer);
  EXPECT_TRUE(log.open(log_path).ok());
  log.stop_before_unfinished_line();
  if (buffer == 0) {
    EXPECT_TRUE(log.read_by_mapping(area));
  }
  platform::DisplayFile list;
  const std::string list_path = dir + "/TODAY.BBS";
  EXPECT_TRUE(list.create(list_path).ok());
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  platform::Console console(null_fd, false);
  IoLatch latch;
  Found out;
  TodaysCalls r = list_todays_calls(log, ScanInput{kSysop, dir + "/User.BBS", now, fast}, list,
                                    console, &latch);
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
  const Found plain = scan(dir.path(), dir.file("MAX.LOG"), small_buffer, 0, false, now);
  EXPECT_TRUE(plain.read_ok) << what;
  const Found plain_again = scan(dir.path(), disturbed, small_buffer + 7, 0, false, now);
  EXPECT_TRUE(plain.list == plain_again.list && plain.first_call == plain_again.first_call)
      << what << ", reading every line of the disturbed copy";
  for (platform::simd::Level level : platform::simd::levels()) {
    platform::simd::set_level(level);
    struct Way {
      size_t buffer, area;
    } ways[] = {{small_buffer, 0},
                {platform::DosTextReader::kDefaultBufferSize, 0},
                {0, platform::DosTextReader::kDefaultArea},
                {0, small_area}};
    for (const Way& w : ways) {
      const Found fast = scan(dir.path(), disturbed, w.buffer, w.area, true, now);
      const bool same = plain.list == fast.list && plain.first_call == fast.first_call;
      EXPECT_TRUE(same) << what << ", " << platform::simd::name(level) << ", buffer " << w.buffer
                        << ", area " << w.area;
      EXPECT_TRUE(fast.read_ok) << what;
      if (!same) break;  // on to the next level
    }
  }
  return plain;
}

TEST(VeskarLogScanDiff, FastScanListsWhatReadingEveryLineLists) {
  const std::tm now = march(kToday, 23);
  testing_support::SimdLevelGuard guard;
  testing_support::TempDir dir;
  dir.write("User.BBS", std::string(4 * kUserRecordSize, 'u'));
  int listed = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    const Found plain =
        expect_same_scans(dir, LogMaker(seed).make(100 + static_cast<int>(seed % 400)), now,
                          300 + seed % 200, 4096 * (1 + seed % 3), "seed " + std::to_string(seed));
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

}  // namespace
}  // namespace daily
