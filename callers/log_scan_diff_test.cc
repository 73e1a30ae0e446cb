// The fast scan against the plain piece-by-piece reading, on many small
// generated logs full of the awkward cases, on every vector level the
// processor runs, through both ways of reading the log. The scans compared
// read a copy that a second run of these tests reads short
// (board_short_read_test), against the plain reading of the log itself.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "callers/log_scan.h"
#include "platform/dos_text_reader.h"
#include "platform/simd.h"
#include "platform/testing/short_reads.h"
#include "platform/testing/simd_level.h"
#include "platform/testing/temp_dir.h"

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
  platform::DosTextReader reader(buffer == 0 ? platform::DosTextReader::kDefaultBufferSize
                                             : buffer);
  EXPECT_TRUE(reader.open(path).ok());
  reader.stop_before_unfinished_line();  // as callers reads its log
  if (buffer == 0) {
    EXPECT_TRUE(reader.read_by_mapping(area));
  }
  Result r;
  r.count = list_calls(
      reader, {"sysop", "Eve"}, fix_window(now, days),
      [&r](const CallRow& row) {
        r.rows.push_back(std::to_string(row.day) + " " + row.month + " " +
                         std::to_string(row.hour) + ":" + std::to_string(row.minute) + " " +
                         row.user_name + "|" + row.calls_to_date + "|" + row.time_online);
      },
      way);
  return r;
}

TEST(LogScanDiff, FastScanListsWhatThePlainReadingLists) {
  testing_support::SimdLevelGuard guard;
  testing_support::TempDir dir;
  const std::string path = dir.file("max.log");
  const std::string disturbed = dir.file(std::string(testing_support::kDisturbed) + ".log");
  int listed = 0;
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    LogMaker maker(seed);
    const std::string log = maker.make(40 + static_cast<int>(seed % 160));
    dir.write("max.log", log);
    dir.write(std::string(testing_support::kDisturbed) + ".log", log);
    const std::tm now = maker.now();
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
    }
  }
  // The generated logs must reach the window often enough to mean something.
  EXPECT_GT(listed, 200);
  if (testing_support::reads_made_short()) {
    EXPECT_GT(testing_support::disturbed_reads(), 0);
  }
}

}  // namespace
}  // namespace callers
