// Writes Maximus system logs for the tests of the call scan: lines in log
// order drawn from the kinds a real log holds (calls, "not in userlist",
// off-line lines, events) and the odd ones a damaged or hand-edited log may
// hold (odd columns and months, nodes behind or ahead, stray CRs, byte 26,
// lines cut short, broken last lines). The same seed and plan always make
// the same log. Not safe to share between threads.
#ifndef TESTING_LOG_MAKER_H_
#define TESTING_LOG_MAKER_H_

#include <cstdint>
#include <ctime>
#include <random>
#include <string>

namespace testing_support {

// How the clock of a made log moves from the plan's day.
enum class LogClock {
  // On over several years: mostly the same day, at times the next, a jump
  // to a later month, a new year or a clock set back a month.
  kOverYears,
  // Crowded around the day: most lines of that day, some of the day before
  // or after, now and then another month or one that starts a new year.
  kAroundTheDay,
};

struct LogPlan {
  int month = 1;  // 1-12: the day the clock starts at or crowds around
  int day = 1;
  LogClock clock = LogClock::kOverYears;
};

class LogMaker {
 public:
  LogMaker(uint32_t seed, const LogPlan& plan);

  // Returns `lines` lines, the last few of them now and then the short and
  // broken lines a log may end with.
  std::string make(int lines);

  // Returns a clock of 2026 near the end of the log made last, so that its
  // last calls fall in a window of days: at times before the last calls of
  // the day, mostly at 23:59, on the last day or up to two after.
  std::tm now();

 private:
  uint32_t pick(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
  void advance_clock();
  std::string line();
  std::string head();
  std::string day_columns();
  std::string two(int value, bool odd);
  std::string month_text();
  std::string name();
  std::string message();
  std::string broken_line();
  std::string tail();

  std::mt19937 rng_;
  const LogPlan plan_;
  const bool end_of_text_;  // byte 26s in one log in four; the rest are read to the end
  int month_;               // 0-11, of the clock
  int day_;
  int line_day_ = 1;        // the day of the line being written
  bool late_node_ = false;  // the line is of a node still in the year before
  std::string caller_ = "Bob";
};

}  // namespace testing_support

#endif  // TESTING_LOG_MAKER_H_
