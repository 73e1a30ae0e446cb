// The built program, run as the sysop runs it: in a board directory, with
// the clock set by libfaketime.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/pty_terminal.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "testing/text_row.h"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::TextRow;

const std::string kBullet = "\xF9";
// The four columns of the list, two blanks apart: 12 + 2 + 36 + 2 + 13 + 2 + 11 = 78 characters.
const std::string kRule = std::string(12, '\xC4') + "  " + std::string(36, '\xC4') + "  " +
                          std::string(13, '\xC4') + "  " + std::string(11, '\xC4');
// The console of the tests is not UTF-8: the same as ASCII look-alikes.
const std::string kConsoleBullet = ".";
const std::string kConsoleRule = std::string(12, '-') + "  " + std::string(36, '-') + "  " +
                                 std::string(13, '-') + "  " + std::string(11, '-');
const std::string kTitles =
    "Time of call  User name/alias                       Calls to-date  Time online";
// Expected after the message of a failed run that found no callers.ctl; a run that succeeds on the
// defaults leaves standard error empty.
const std::string kDefaultsApplied =
    "callers: callers.ctl: No such file or directory; the defaults applied (max.log, "
    "misccallers.mec, 24 hours)\n";
const std::string kBanner = "Callers 1.0 - recent callers list for Maximus";

// The default clock matters to the expected lists: 24 hours back from it is 15:00 on 4 March. An
// empty `when` runs on the real clock, and `prefix` is shell text run ahead of the program.
RunResult run_callers(const TempDir& dir, const char* when = "2026-03-05 15:00:00",
                      const std::string& prefix = "") {
  return testing_support::run_in(dir.path(), BIN_CALLERS, {},
                                 {.faketime = when, .shell_prefix = prefix});
}

// The start of a display file with the default colours and board name, down to the rule. The
// margin is handed in, not worked out, so that a test states the number of blanks it expects.
std::string header(const std::string& margin, const std::string& period) {
  return "[comment " + kBanner + "]\r\n" + margin + "[lightred blink]" + kBullet +
         "[lightred] Callers to [yellow]this BBS[lightred] in last " + period +
         " [lightred blink]" + kBullet + "\r\n\r\n[blue]" + kTitles + "\r\n[lightblue]" + kRule +
         "\r\n";
}

// At the default clock A. User lies within 24 hours and Old Caller only within a longer period
// such as 7 days. The second line has its month one column early, so columns 6-8 name no month,
// and the third is empty; neither may add a row.
const std::string kLog =
    "+  5 Mar 14:02:11 MAX1 A. User calling (U#=12)\r\n"
    "  5 Mar 14:02:12 MAX1 Some other task line\r\n"
    "\r\n"
    "+  5 Mar 14:32:40 MAX1 A. User off-line. Calls=123, Len=5, Today=5\r\n"
    "+  1 Mar 10:00:00 MAX1 Old Caller calling (U#=2)\r\n"
    "+  1 Mar 10:05:00 MAX1 Old Caller off-line. Calls=9, Len=5, Today=5\r\n";

TEST(CallersProgram, WritesTheListWithDefaults) {
  TempDir dir;
  dir.write("MAX.LOG", kLog);  // the log's name matches in any case
  RunResult r = run_callers(dir);
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("", r.err);
  // The row carries the time of the off-line line, 14:32, not that of the log-on. The name fills
  // 36 columns (7 + 29); the calls end in the 8th character of their column (5 blanks and "123")
  // and the minutes in the 7th of theirs.
  std::string row =
      " 5-Mar 14:32  A. User" + std::string(29, ' ') + "       123       " + "      5";
  EXPECT_EQ(header(std::string(19, ' '), "24 hours") + "[green] 5-Mar 14:32  [lightgreen]A. User" +
                std::string(29, ' ') + "  [green]     123             5\r\n[white]\r\n",
            dir.read("misccallers.mec"));
  // The console gets the same list without colour commands, with LF ends and the look-alike
  // characters.
  EXPECT_EQ(kBanner + "\n\n" + std::string(19, ' ') + kConsoleBullet +
                " Callers to this BBS in last 24 hours " + kConsoleBullet + "\n\n" + kTitles +
                "\n" + kConsoleRule + "\n" + row + "\n",
            r.out);
}

TEST(CallersProgram, NoCallers) {
  // The display file ends both messages with the sad face, but the console shows it only for the
  // period in days.
  const TextRow<3> kCases[] = {
      {"", "24 hours", "No callers in last 24 hours\n"},
      {"days 3\r\n", "3 days", "No callers in last 3 days :-(\n"},
  };
  for (const auto& [ctl, period, console_tail] : kCases) {
    TempDir dir;
    // An empty log is no failure: the list is still written and the exit code is 0, unlike for a
    // missing log.
    dir.write("max.log", "");
    // The empty text stands for a board without callers.ctl, not for an empty one.
    if (*ctl) dir.write("callers.ctl", ctl);
    RunResult r = run_callers(dir);
    ASSERT_EQ(0, r.exit_code) << r.err;
    EXPECT_EQ(header(std::string(19, ' '), period) + "[green]No callers in last " + period +
                  " [lightgreen]:-(\r\n[white]\r\n",
              dir.read("misccallers.mec"))
        << ctl;
    EXPECT_NE(std::string::npos, r.out.find("\n" + kConsoleRule + "\n" + console_tail)) << r.out;
  }
}

TEST(CallersProgram, ControlFileShapesTitleAndColours) {
  TempDir dir;
  dir.write("board/max.log", kLog);
  // The names use backslashes and another letter case, yet must reach board/max.log and
  // board/recent.mec. The one-letter colours are passed on as they stand, which lets the checks
  // tell which setting coloured which part.
  dir.write("callers.ctl",
            "maxlog board\\MAX.LOG\r\ncallers board\\recent.mec\r\ndays 7\r\n"
            "system The Quite Long Name Of A Board Of Ours 44!!!\r\n"
            "c_header white c_system red c_table x c_line y c_data z c_name q\r\n");
  RunResult r = run_callers(dir);
  ASSERT_EQ(0, r.exit_code) << r.err;
  // The board name has 44 characters against the 8 of "this BBS": 36 more, half of them taken from
  // the left, leave 19 - 18 = 1 blank of margin.
  std::string file = dir.read("board/recent.mec");
  EXPECT_NE(
      std::string::npos,
      file.find("]\r\n [white blink]" + kBullet +
                "[white] Callers to [red]The Quite Long Name Of A Board Of Ours 44!!![white] in "
                "last 7 days [white blink]" +
                kBullet + "\r\n"))
      << file;
  // Old Caller left four days and some hours before the clock, so the 7 days of the control file
  // let the row in.
  EXPECT_NE(std::string::npos, file.find("[z] 1-Mar 10:05  [q]Old Caller")) << file;
  EXPECT_NE(std::string::npos, file.find("[z] 5-Mar 14:32  [q]A. User")) << file;
}

TEST(CallersProgram, CallerTextCannotBecomeACommand) {
  TempDir dir;
  // The strings are split after \x07 because a hex escape takes every hex digit that follows, and
  // the E of "Eve" is one.
  dir.write("max.log",
            "+  5 Mar 14:02:11 MAX1 [hangup]\x07"
            "Eve calling (U#=12)\r\n"
            "+  5 Mar 14:32:40 MAX1 [hangup]\x07"
            "Eve off-line. Calls=[12], Len=[5, Today=5\r\n");
  RunResult r = run_callers(dir);
  ASSERT_EQ(0, r.exit_code) << r.err;
  std::string file = dir.read("misccallers.mec");
  // Each [ doubled, the bell a blank, and padding counts what is shown (12 characters).
  EXPECT_NE(std::string::npos, file.find("[lightgreen][[hangup] Eve" + std::string(24, ' ') +
                                         "  [green]    [[12]" + std::string(12, ' ') + "[[5\r\n"))
      << file;
  // The console knows no bracket commands, so each [ stays single there; the bell is a blank here
  // too.
  EXPECT_NE(std::string::npos, r.out.find("[hangup] Eve" + std::string(24, ' ') + "      [12]"))
      << r.out;
}

TEST(CallersProgram, ReplacesTheOldFileAndKeepsItsMode) {
  TempDir dir;
  dir.write("max.log", kLog);
  // Far longer than the new list, so old text left behind after an overwrite in place would show.
  dir.write("misccallers.mec", std::string(5000, 'o'));
  chmod(dir.file("misccallers.mec").c_str(), 0640);
  ASSERT_EQ(0, run_callers(dir).exit_code);
  std::string file = dir.read("misccallers.mec");
  EXPECT_EQ(0u, file.find("[comment "));
  EXPECT_EQ(std::string::npos, file.find('o' + std::string(10, 'o')));
  struct stat st;
  ASSERT_EQ(0, stat(dir.file("misccallers.mec").c_str(), &st));
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(0640u, st.st_mode & 0777);
}

TEST(CallersProgram, FailuresSayWhatAndLeaveTheOldFile) {
  {
    TempDir dir;  // no log
    dir.write("misccallers.mec", "old");
    RunResult r = run_callers(dir);
    EXPECT_EQ(1, r.exit_code);
    // Without callers.ctl, a failure says where the names came from.
    EXPECT_EQ("callers: max.log: No such file or directory\n" + kDefaultsApplied, r.err);
    // A failed run prints no part of the list, here or in the next case, where the log itself can
    // be read.
    EXPECT_EQ("", r.out);
    EXPECT_EQ("old", dir.read("misccallers.mec"));
  }
  {
    TempDir dir;  // the display file's directory is missing
    dir.write("max.log", kLog);
    dir.write("callers.ctl", "callers nodir\\list.mec\r\n");
    RunResult r = run_callers(dir);
    EXPECT_EQ(1, r.exit_code);
    // The name is reported as the control file spells it, backslash included, and with a
    // callers.ctl present the note on defaults is absent.
    EXPECT_EQ("callers: nodir\\list.mec: No such file or directory\n", r.err);
    EXPECT_EQ("", r.out);
  }
  {
    TempDir dir;  // a read-only display file is not replaced
    dir.write("max.log", kLog);
    dir.write("misccallers.mec", "old");
    // Renaming a new file over this one would work whatever its mode, since POSIX asks for write
    // permission on the directory; the program has to refuse by looking at the file itself.
    chmod(dir.file("misccallers.mec").c_str(), 0444);
    RunResult r = run_callers(dir);
    EXPECT_EQ(1, r.exit_code);
    EXPECT_EQ("callers: misccallers.mec: Permission denied\n" + kDefaultsApplied, r.err);
    EXPECT_EQ("old", dir.read("misccallers.mec"));
  }
}

// With descriptors 0 and 1 closed, open() hands out the lowest free number, so a file the program
// opens could become its standard output and receive the console text as well.
TEST(CallersProgram, ClosedStandardStreamsDoNotLandInTheFile) {
  TempDir dir;
  // An empty log gives the same list on any date, which this test needs as it runs on the real
  // clock.
  dir.write("max.log", "");
  // The real clock: the faketime wrapper itself needs a standard output.
  RunResult r = run_callers(dir, "", "exec <&- >&-");
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(header(std::string(19, ' '), "24 hours") +
                "[green]No callers in last 24 hours [lightgreen]:-(\r\n[white]\r\n",
            dir.read("misccallers.mec"));
}

TEST(CallersProgram, FailedWriteKeepsThePreviousFile) {
  TempDir dir;
  std::string log;
  // Forty rows, each with a name column of 36 characters, come to more than 1440 bytes, well over
  // the limit.
  for (int i = 0; i < 40; ++i) {
    log += "+  5 Mar 14:02:11 MAX1 Caller Number " + std::to_string(i) + " calling (U#=1)\r\n";
    log += "+  5 Mar 14:12:11 MAX1 Caller Number " + std::to_string(i) +
           " off-line. Calls=1, Len=1, Today=1\r\n";
  }
  dir.write("max.log", log);
  dir.write("misccallers.mec", "old");
  // A file-size limit of 1 KiB makes the write fail with "File too large",
  // whether or not the signal of that limit is ignored by the caller.
  for (const char* prefix : {"trap '' XFSZ; ulimit -f 1", "ulimit -f 1"}) {
    // A signal ignored by the shell stays ignored in the program, and the write then fails with an
    // error; with the default action the signal would end the program before it could report. Both
    // ways must give the same message and exit code 1.
    RunResult r = run_callers(dir, "2026-03-05 15:00:00", prefix);
    EXPECT_EQ(1, r.exit_code) << prefix;
    EXPECT_EQ("callers: misccallers.mec: File too large\n" + kDefaultsApplied, r.err) << prefix;
    EXPECT_EQ("old", dir.read("misccallers.mec")) << prefix;
    EXPECT_EQ(2, std::distance(std::filesystem::directory_iterator(dir.path()),
                               std::filesystem::directory_iterator()))
        << prefix;  // the log and the old list: no temporary left
  }
}

}  // namespace

namespace {

// An interrupted run (here while it waits for the rest of a log that is a
// pipe) leaves neither a new list nor its temporary file behind.
// A run stopped while its new list is being synced leaves the old list and
// no file of its own behind.
TEST(CallersProgram, InterruptedRunLeavesNoTemporaryFile) {
  TempDir dir;
  dir.write("max.log", "+  5 Mar 14:02:11 MAX1 A. User calling (U#=12)\r\n");
  dir.write("misccallers.mec", "old");
  // The preloaded library gets this path and makes the file once a sync has begun; it then holds
  // the sync for 30000 ms, long enough for the signal to arrive within it.
  std::string marker = dir.file("sync-begun");
  testing_support::PtyOptions o;
  o.cwd = dir.path();
  o.env = {std::string("LD_PRELOAD=") + BIN_SLOW_SYNC, "SLOW_SYNC_MS=30000",
           "SLOW_SYNC_MARKER=" + marker};
  testing_support::PtyProgram p(BIN_CALLERS, {}, o);
  // Waiting for the marker makes sure the signal comes after the new list was written and before
  // it takes the old one's place.
  ASSERT_TRUE(p.wait_until([&] { return access(marker.c_str(), F_OK) == 0; }));
  p.kill(SIGTERM);
  // The exit code follows the shell's rule for a signal: 128 + 15 = 143.
  EXPECT_EQ(128 + SIGTERM, p.wait_exit());
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(e.path().filename().string());
  }
  // A directory is listed in no fixed order, so the names are sorted before they are compared. The
  // marker is the test's own file; any further name would be a temporary left behind.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"max.log", "misccallers.mec", "sync-begun"}), names);
  EXPECT_EQ("old", dir.read("misccallers.mec"));
}

}  // namespace
