// The years of the system log, as both programs meet them: a log of less
// than a year lists exactly what it listed before the years were worked out
// (the expected files under data/one_year were written by that build, and
// veskar's since by one that ends a call of two lines at its second line),
// and a log of many years lists only the last days, or today, of this year.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;

RunResult run_in(const TempDir& dir, const std::string& program,
                 const std::vector<std::string>& args, const std::string& clock = "",
                 const std::vector<std::string>& env = {}) {
  return testing_support::run_in(dir.path(), program, args, {.faketime = clock, .env = env});
}

// Writes a board whose log holds 340 days of calls up to `clock`.
void make_board(const TempDir& dir, const std::string& clock) {
  ASSERT_EQ(0, run_in(dir, BIN_MAKE_SAMPLE_BOARD,
                      {"--log", dir.file("MAX.LOG"), "--calls", "4000", "--span-days", "340",
                       "--end", clock, "--users", "150", "--seed", "3", "--sysop", "Sysop Sam"})
                   .exit_code);
  ASSERT_EQ(0, run_in(dir, BIN_MAKE_MAXIMUS_USERS, {dir.file("User.BBS"), "150"}).exit_code);
}

std::string expected(const std::string& name) {
  return testing_support::read_file(std::string(SOURCE_DIR) + "/tests/data/one_year/" + name);
}

TEST(LogYears, OneYearLogListsAsBefore) {
  // Midsummer, the first days of a new year, and just after a short month.
  for (std::string clock : {"2026-07-15 12:00:00", "2027-01-03 10:00:00", "2026-03-01 00:30:00"}) {
    SCOPED_TRACE(clock);
    const std::string tag = clock.substr(0, 10);
    TempDir dir;
    make_board(dir, clock);
    // The same bytes whatever vector instructions the scan uses (a level
    // the processor lacks falls back to the best it has).
    for (std::string days : {"1", "7"}) {
      for (std::string level : {"avx512", "avx2", "sse2"}) {
        dir.write("callers.ctl", "maxlog MAX.LOG\ncallers recent.mec\ndays " + days + "\n");
        RunResult r = run_in(dir, BIN_CALLERS, {}, clock, {"BOARD_SIMD=" + level});
        ASSERT_EQ(0, r.exit_code) << r.err;
        EXPECT_EQ(expected("callers-" + tag + "-" + days + ".out"), r.out) << days << level;
        EXPECT_EQ(expected("callers-" + tag + "-" + days + ".mec"), dir.read("recent.mec"))
            << days << level;
      }
    }
    ASSERT_EQ(0, run_in(dir, BIN_VESKAR_SETTINGS,
                        {"--new", "sysop_name=Sysop Sam", "board_name=Test Board",
                         "maximus_dir=", "output_dir="})
                     .exit_code);
    RunResult r = run_in(dir, BIN_VESKAR, {}, clock);
    ASSERT_EQ(0, r.exit_code) << r.err;
    EXPECT_EQ(expected("veskar-" + tag + ".bbs"), dir.read("TODAY.BBS"));
  }
}

// Returns the number of rows in a callers display file.
size_t rows_of(const std::string& list) {
  size_t rows = 0;
  for (size_t at = list.find("  [lightgreen]"); at != std::string::npos;
       at = list.find("  [lightgreen]", at + 1)) {
    ++rows;
  }
  return rows;
}

TEST(LogYears, ThreeYearLogListsTheRowsOfTheLastDaysOnly) {
  // The generator knows the calls of the last days, and the clock of its
  // log's last line.
  for (std::string end : {"2027-01-02 12:00", "2026-07-10 08:00", "2026-03-02 12:00"}) {
    for (std::string days : {"1", "7"}) {
      SCOPED_TRACE(end + ", " + days + " days");
      TempDir dir;
      RunResult made = run_in(dir, BIN_MAKE_SAMPLE_BOARD,
                              {"--log", dir.file("MAX.LOG"), "--calls", "6000", "--span-days",
                               "1100", "--window-days", days, "--end", end, "--seed", "5"});
      ASSERT_EQ(0, made.exit_code) << made.err;
      size_t at = made.out.find("clock ");
      size_t rows_at = made.out.find("rows ");
      ASSERT_NE(std::string::npos, at);
      ASSERT_NE(std::string::npos, rows_at);
      const std::string clock = made.out.substr(at + 6, 19);
      const size_t rows = std::stoul(made.out.substr(rows_at + 5));
      ASSERT_GT(rows, 0u);
      dir.write("callers.ctl", "maxlog MAX.LOG\ncallers recent.mec\ndays " + days + "\n");
      RunResult r = run_in(dir, BIN_CALLERS, {}, clock);
      ASSERT_EQ(0, r.exit_code) << r.err;
      EXPECT_EQ(rows, rows_of(dir.read("recent.mec")));
    }
  }
}

}  // namespace
