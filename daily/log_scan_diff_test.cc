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
  explicit LogMaker(uint32_t seed) : rng_(seed) {}

  std::string make(int lines) {
    std::string log;
    for (int i = 0; i < lines; ++i) log += line();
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

  std::string line() {
    static const char kPriority[] = {'+', '+', '+', '=', '!', ' ', '#', ':'};
    static const char* const kNames[] = {"Ann Lee", "Sys Op", "Bob Ray", "Cy [x]"};
    std::string head = std::string(1, kPriority[pick(8)]) + day() + " " +
                       (pick(30) == 0 ? kOtherMonths[pick(5)] : "Mar") + " 1" +
                       std::to_string(pick(10)) + ":2" + std::to_string(pick(10)) + ":00 MAX1 ";
    std::string name = kNames[pick(4)];
    std::string text;
    switch (pick(12)) {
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
        if (pick(6) == 0) text += '\x1a';
        break;
      default:
        text = head + "Read messages in area " + std::to_string(pick(9));
    }
    return text + (pick(15) == 0 ? "\n" : "\r\n");
  }

  std::mt19937 rng_;
};

struct Found {
  std::string list;
  std::optional<int64_t> first_call;
  bool read_ok = false;
};

// A buffer of 0 reads through a mapping in areas of `area` bytes.
Found scan(const std::string& dir, const std::string& log_path, size_t buffer, size_t area,
           bool fast) {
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
  std::tm now{};
  now.tm_year = 2026 - 1900;
  now.tm_mon = 2;
  now.tm_mday = kToday;
  now.tm_hour = 23;
  Found out;
  ScanResult r =
      scan_log(log, ScanInput{kSysop, dir + "/User.BBS", now, fast}, list, console, &latch);
  out.first_call = r.first_call;
  out.read_ok = r.read.ok();
  EXPECT_TRUE(list.commit().ok());
  EXPECT_TRUE(platform::read_whole_file(list_path, &out.list).ok());
  ::close(null_fd);
  return out;
}

TEST(VeskarLogScanDiff, FastScanListsWhatReadingEveryLineLists) {
  testing_support::SimdLevelGuard guard;
  testing_support::TempDir dir;
  dir.write("User.BBS", std::string(4 * kUserRecordSize, 'u'));
  const std::string path = dir.file("MAX.LOG");
  const std::string disturbed_name = std::string(testing_support::kDisturbed) + ".LOG";
  const std::string disturbed = dir.file(disturbed_name);
  int listed = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    const std::string log = LogMaker(seed).make(100 + static_cast<int>(seed % 400));
    dir.write("MAX.LOG", log);
    dir.write(disturbed_name, log);
    const Found plain = scan(dir.path(), path, 300 + seed % 200, 0, false);
    ASSERT_TRUE(plain.read_ok);
    listed += plain.first_call ? 1 : 0;
    const Found plain_again = scan(dir.path(), disturbed, 307 + seed % 200, 0, false);
    ASSERT_EQ(plain.list, plain_again.list) << "seed " << seed;
    ASSERT_EQ(plain.first_call, plain_again.first_call) << "seed " << seed;
    for (platform::simd::Level level : platform::simd::levels()) {
      platform::simd::set_level(level);
      struct Way {
        size_t buffer, area;
      } ways[] = {{300 + seed % 200, 0},
                  {platform::DosTextReader::kDefaultBufferSize, 0},
                  {0, platform::DosTextReader::kDefaultArea},
                  {0, 4096 * (1 + seed % 3)}};
      for (const Way& w : ways) {
        const Found fast = scan(dir.path(), disturbed, w.buffer, w.area, true);
        ASSERT_EQ(plain.list, fast.list) << "seed " << seed << ", " << platform::simd::name(level)
                                         << ", buffer " << w.buffer << ", area " << w.area;
        ASSERT_EQ(plain.first_call, fast.first_call) << "seed " << seed;
        ASSERT_TRUE(fast.read_ok);
      }
    }
  }
  // The generated logs must hold calls of today often enough to mean something.
  EXPECT_GT(listed, 100);
  if (testing_support::reads_made_short()) {
    EXPECT_GT(testing_support::disturbed_reads(), 0);
  }
}

}  // namespace
}  // namespace daily
