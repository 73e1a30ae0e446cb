// The built program as the sysop meets it: runs in a scratch directory on
// fixture user files, the console read back through a terminal emulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "quorvine/report.h"
#include "quorvine/test_support.h"
#include "testing/pty_terminal.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace quorvine {
namespace {

using testing_support::PtyOptions;
using testing_support::PtyProgram;
using testing_support::TempDir;

// A run of the report mode on a terminal, and the screen it left.
struct ProgramRun {
  int exit_code = -1;
  // The screen is built on this object through a plain pointer, so the terminal has to live as
  // long as the screen does. Members are destroyed in reverse order, which lets the screen go
  // first. Holding both by pointer also keeps their addresses when a ProgramRun is moved.
  std::unique_ptr<PtyProgram> terminal;
  std::unique_ptr<PtyView> screen;
  // The output as it was sent, which still holds text that was later overwritten on the screen,
  // such as the earlier steps of the user counter.
  const std::string& out() const { return terminal->output(); }
};

// Runs the program to its end before the view is made, so the screen that the tests read is the
// final one. Each run also checks that the program left the terminal's settings as it found them.
ProgramRun run_quorvine(const std::string& program, const TempDir& dir,
                        const std::vector<std::string>& args = {}) {
  PtyOptions options;
  options.cwd = dir.path();
  ProgramRun run;
  run.terminal = std::make_unique<PtyProgram>(program, args, options);
  run.exit_code = run.terminal->wait_exit();
  EXPECT_TRUE(run.terminal->terminal_restored());
  run.screen = std::make_unique<PtyView>(run.terminal.get());
  return run;
}

// Builds the report from the same records by calling the table and report functions directly. A
// match shows that the program read, ranked and wrote those users, but not that the layout is
// right; the tests look for literal pieces of text for that. Filling up to ten comes before
// ranking, so that a short list still gives ten places.
std::string expected_report(const SettingsBlock& block, const std::vector<TestUser>& users) {
  UserTable table;
  for (const TestUser& u : users) table.add_record(user_record(u), block.text(kExcludedUser));
  table.fill_to_ten();
  return report_text(block, rank_users(&table));
}

// The time itself differs from run to run, so only its place is checked. In "Run time:  0.05s" the
// number takes string positions 9 to 14 with its point at 12, and the tail begins at 15 with the
// "s".
void expect_run_time_line(const ScreenView& t, int row, const std::string& tail) {
  std::string line = t.text(row);
  EXPECT_EQ("Run time:", line.substr(0, 9)) << line;
  EXPECT_EQ('.', line[12]) << line;
  EXPECT_EQ(tail, line.substr(15, tail.size())) << line;
}

TEST(Quorvine, WritesTheReportAndShowsItsProgress) {
  TempDir dir;
  SettingsBlock block = block_for(dir);
  std::string program = program_copy(dir, block);
  // The second user's record holds 99 in each number, yet the report must show 0 behind that name.
  // The third name contains a control character, which must come out as a space.
  std::vector<TestUser> users = {
      {"Ann Example", 12, 300, 40}, {"Kelbo Urvind", 99, 99, 99}, {"Bo\x07Second", 3, 0, 50}};
  // The trailing text is shorter than a 1024-byte record and must not count as a user: the screen
  // below says 3 users.
  dir.write("USER.DAT", user_file(users) + "partial record");
  ProgramRun run = run_quorvine(program, dir, {"report"});
  ASSERT_EQ(0, run.exit_code) << run.out();
  std::string report = dir.read("TOP10.BBS");
  EXPECT_EQ(expected_report(block, users), report);
  EXPECT_NE(std::string::npos, report.find("Bo Second         "));
  EXPECT_NE(std::string::npos, report.find("Kelbo Urvind          0"));

  const ScreenView& t = *run.screen;
  // The banner: the box on its field of shade blocks.
  EXPECT_EQ(std::string(80, '\xB2'), t.text(1));
  EXPECT_EQ("\xB2\xB2\xC9" + std::string(74, '\xCD') + "\xBB\xB2\xB2", t.text(2));
  EXPECT_EQ("\xB2\xB2\xBA  Quorvine 1.00P 1.1x", t.text(3, 1, 24));
  EXPECT_EQ("  \xBA\xB2\xB2", t.text(3, 76, 80));
  EXPECT_EQ("\xB2\xB2\xC8" + std::string(10, '\xCD') + "[ ", t.text(4, 1, 15));
  EXPECT_EQ(" ]" + std::string(10, '\xCD') + "\xBC\xB2\xB2", t.text(4, 66, 80));
  EXPECT_EQ(std::string(80, '\xB2'), t.text(5));
  EXPECT_EQ(std::string(80, '\xB2'), t.text(6));
  // Samples taken on both sides of colour changes. In row 3 the title fills columns 6 to 24, so 24
  // is still colour 14 and 25 is already 15. In row 8 the counter takes columns 25 to 27 in colour
  // 15, and the bracket at 29 is back to 10.
  const struct {
    int column, row, fg, bg;
  } kColours[] = {{1, 1, 15, 0},  {3, 2, 15, 1},  {79, 2, 15, 0}, {2, 3, 7, 0},   {3, 3, 15, 1},
                  {6, 3, 14, 1},  {24, 3, 14, 1}, {25, 3, 15, 1}, {2, 4, 7, 0},   {40, 4, 15, 1},
                  {2, 5, 7, 0},   {76, 5, 7, 0},  {77, 5, 15, 0}, {80, 6, 15, 0}, {3, 8, 10, 0},
                  {25, 8, 15, 0}, {27, 8, 15, 0}, {29, 8, 10, 0}};
  for (const auto& c : kColours) {
    EXPECT_EQ(c.fg, t.fg(c.column, c.row)) << c.column << "," << c.row;
    EXPECT_EQ(c.bg, t.bg(c.column, c.row)) << c.column << "," << c.row;
  }
  EXPECT_EQ(std::string(80, ' '), t.text(7));
  EXPECT_EQ("  Reading User list ...   3 (3 users)", t.text(8, 1, 37));
  EXPECT_EQ("  Sorting data ...", t.text(9, 1, 18));
  EXPECT_EQ("  Writing report ...", t.text(10, 1, 20));
  EXPECT_EQ(std::string(80, ' '), t.text(11));
  expect_run_time_line(t, 12, "s - exit 0 (No error)");
  EXPECT_EQ(7, t.fg(1, 12));
  EXPECT_EQ(std::string(80, ' '), t.text(13));
  // The cursor ends in the first column of the row below the run-time line, so whatever prints
  // next starts on a line of its own.
  EXPECT_EQ(13, t.cursor_row());
  EXPECT_EQ(1, t.cursor_column());
  EXPECT_TRUE(t.cursor_visible());
}

TEST(Quorvine, ShowsTheCounterOfALongerFile) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  std::vector<TestUser> users(123, TestUser{"Same Name", 1, 2, 3});
  dir.write("USER.DAT", user_file(users));
  ProgramRun run = run_quorvine(program, dir);
  ASSERT_EQ(0, run.exit_code);
  EXPECT_EQ("  Reading User list ... 123 (123 users)", run.screen->text(8, 1, 39));
  // The counter went through 0, 15, ..., 120 in turn before the final count.
  size_t at = run.out().find("(123 users)");
  for (int i = 0; i <= 120; i += 15) {
    std::string shown = std::to_string(i);
    // The counter is three columns wide and right-aligned: 15 is looked for as " 15" and 120 as
    // "120".
    shown.insert(0, 3 - shown.size(), ' ');
    // Each search starts at the previous match, so the steps must appear in rising order and not
    // merely somewhere in the output.
    at = run.out().find(shown, at);
    ASSERT_NE(std::string::npos, at) << i;
  }
}

TEST(Quorvine, EmptyUserFileGivesTenBlankPlaces) {
  TempDir dir;
  SettingsBlock block = block_for(dir);
  std::string program = program_copy(dir, block);
  dir.write("USER.DAT", "");
  ProgramRun run = run_quorvine(program, dir);
  ASSERT_EQ(0, run.exit_code);
  EXPECT_EQ(expected_report(block, {}), dir.read("TOP10.BBS"));
  // The comparison above uses the program's own report code on both sides; this literal text shows
  // independently that the total of an empty file is 0.
  EXPECT_NE(std::string::npos, dir.read("TOP10.BBS").find("Total Calls:          0"));
  EXPECT_EQ("  Reading User list ...   0 (0 users)", run.screen->text(8, 1, 37));
}

// The user file is only read: one its owner may not write is ranked as any other.
TEST(Quorvine, ReadOnlyUserFileIsRead) {
  TempDir dir;
  SettingsBlock block = block_for(dir);
  std::string program = program_copy(dir, block);
  dir.write("USER.DAT", user_file({{"Ann", 7, 1, 1}}));
  ASSERT_EQ(0, chmod(dir.file("USER.DAT").c_str(), 0444));
  ProgramRun run = run_quorvine(program, dir);
  EXPECT_EQ(0, run.exit_code);
  EXPECT_NE(std::string::npos, dir.read("TOP10.BBS").find("Ann"));
  EXPECT_EQ("  Reading User list ...   1 (1 users)", run.screen->text(8, 1, 37));
}

// The failure ends: their message below the banner, the run-time line with
// the hint to run the install mode, exit code 1, and the old report kept.
TEST(Quorvine, HandledFailuresEndWithTheirMessageAndTheHint) {
  TempDir dir;
  SettingsBlock block = block_for(dir);
  std::string user_path = dir.file("USER.DAT");
  std::string report_path = dir.file("TOP10.BBS");
  const struct {
    const char* what;
    std::string message;
    std::function<void()> prepare;
    std::string reason;  // the line on standard error, below the screen
  } kCases[] = {
      {"missing user file", "   Unable to Open User file `USER.DAT'",
       [&] { unlink(user_path.c_str()); }, "quorvine: USER.DAT: No such file or directory"},
      {"too many users", "   User file has more than 32767 users",
       [&] {
         unlink(user_path.c_str());
         int fd = open(user_path.c_str(), O_CREAT | O_WRONLY, 0644);
         // The file is only given its length, with no data written: 32768 records of 1024 bytes,
         // one more than the limit of 32767.
         ASSERT_EQ(0, ftruncate(fd, 32768 * 1024));
         close(fd);
       },
       "quorvine: USER.DAT: more than 32767 records, the most a board's user count holds"},
      {"read-only report", "   Unable to Write Data file `TOP10.BBS'",
       [&] {
         unlink(user_path.c_str());
         // A valid user file is needed here, since the run must get through reading and sorting
         // before it can fail at the report.
         dir.write("USER.DAT", user_file({{"Ann", 1, 1, 1}}));
         chmod(report_path.c_str(), 0444);
       },
       "quorvine: TOP10.BBS: Permission denied"},
  };
  std::string program = program_copy(dir, block);
  dir.write("TOP10.BBS", "previous report");
  for (const auto& c : kCases) {
    c.prepare();
    ProgramRun run = run_quorvine(program, dir);
    EXPECT_EQ(1, run.exit_code) << c.what;
    const ScreenView& t = *run.screen;
    bool writing = c.message.find("Write") != std::string::npos;
    int row = writing ? 11 : 8;  // the report fails after "  Writing report ..."
    EXPECT_EQ(c.message + std::string(80 - c.message.size(), ' '), t.text(row)) << c.what;
    if (writing) {
      EXPECT_EQ("  Writing report ...", t.text(10, 1, 20));
    }
    // One blank row separates the message from the run-time line.
    row += 2;
    expect_run_time_line(t, row, "s - exit 1 (Disk I/O Error - run QUORVINE INSTALL to");
    // The hint is too long for 80 columns and goes on in the next row. Its indent of 27 is the 15
    // columns of "Run time:" and the number plus the 12 of "s - exit 1 (", so "configure" stands
    // right below "Disk".
    EXPECT_EQ(std::string(27, ' ') + "configure program)", t.text(row + 1, 1, 45)) << c.what;
    // Standard error goes to the same terminal, so the reason shows up on the screen, in the row
    // after the hint.
    EXPECT_EQ(c.reason, t.text(row + 2, 1, static_cast<int>(c.reason.size()))) << c.what;
    EXPECT_EQ("previous report", dir.read("TOP10.BBS")) << c.what;
  }
}

TEST(Quorvine, TakesTheLargestTableAndAMissingReportDirectoryFails) {
  TempDir dir;
  SettingsBlock block = block_for(dir);
  block.set_text(kOutputFile, "NoSuchDir\\TOP10.BBS");
  std::string program = program_copy(dir, block);
  int fd = open(dir.file("USER.DAT").c_str(), O_CREAT | O_WRONLY, 0644);
  // The size is 32767 full records plus 1023 bytes, one byte short of another record. The rest is
  // dropped, so the count stays at the limit and the run goes on to fail at the report instead.
  ASSERT_EQ(0, ftruncate(fd, 32767 * 1024 + 1023));
  close(fd);
  ProgramRun run = run_quorvine(program, dir);
  EXPECT_EQ(1, run.exit_code);
  // A count of five digits overwrites the " (" behind the counter.
  EXPECT_EQ("  Reading User list ... 3276732767 users)", run.screen->text(8, 1, 41));
  // The message quotes the path as the settings hold it, with its backslash.
  std::string message = "   Unable to Write Data file `NoSuchDir\\TOP10.BBS'";
  EXPECT_EQ(message, run.screen->text(11, 1, static_cast<int>(message.size())));
}

TEST(Quorvine, AReadThatFailsAfterTheOpenIsTheRunTimeErrorReport) {
  // A kernel attribute file claims 4096 bytes (four records) and gives far
  // fewer: the scan reads past the end of the file.
  std::string claims;
  for (const char* f : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/power/state",
                        "/sys/kernel/profiling", "/sys/module/kernel/parameters/panic"}) {
    // Which of these files exist differs between systems, so the first one that fits is taken. It
    // must claim exactly 4096 bytes and be readable by this user, or the run would end at the open
    // and not in the scan.
    struct stat st;
    if (stat(f, &st) == 0 && st.st_size == 4096 && (st.st_mode & S_IWUSR) && access(f, R_OK) == 0) {
      claims = f;
      break;
    }
  }
  if (claims.empty()) GTEST_SKIP() << "no kernel attribute file to read here";
  TempDir dir;
  SettingsBlock block = block_for(dir);
  block.set_text(kUserFile, claims);
  std::string program = program_copy(dir, block);
  dir.write("TOP10.BBS", "previous report");
  testing_support::RunOptions options;
  options.cwd = dir.path();
  testing_support::RunResult run = testing_support::run_program(program, {}, options);
  // The exit code is the run-time error's number, unlike the handled failures, which end with 1
  // and the hint. The run has no terminal here, so standard error can be compared by itself.
  EXPECT_EQ(100, run.exit_code);
  EXPECT_EQ("quorvine: " + claims +
                ": Read past the end of the file\n"
                "quorvine: Runtime error 100 at scan_user_file.\n",
            run.err);
  EXPECT_EQ("previous report", dir.read("TOP10.BBS"));
}

TEST(Quorvine, ARunAcrossMidnightShowsItsTrueLength) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  dir.write("USER.DAT", user_file(std::vector<TestUser>(500, TestUser{"Ann", 1, 1, 1})));
  // The clock starts a moment before midnight and runs 2000 times as fast:
  // the run ends on the next day, and its run time is still what it took.
  testing_support::RunOptions options;
  options.cwd = dir.path();
  // At this speed, 50 milliseconds of real time count as 100 seconds.
  options.faketime = "2026-03-15 23:59:59 x2000";
  testing_support::RunResult run = testing_support::run_program(program, {}, options);
  ASSERT_EQ(0, run.exit_code) << run.err;
  size_t at = run.out.find("Run time:");
  ASSERT_NE(std::string::npos, at);
  // The seven characters behind "Run time:" are the number and its "s", as in "  0.05s"; stod
  // skips the leading spaces and stops at the letter.
  double seconds = std::stod(run.out.substr(at + 9, 7));
  // The clock starts one second before midnight, so a time of at least 1.0 means that the run did
  // end on the next day. A time that ignored the change of date would be negative, and one that is
  // a day too long would be near 86400; the two bounds rule out both.
  EXPECT_GE(seconds, 1.0);
  EXPECT_LT(seconds, 600.0);
}

TEST(Quorvine, AFirstArgumentBeginningWithIIsTheInstallMode) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  dir.write("USER.DAT", user_file({{"Ann", 1, 1, 1}}));
  // The empty string stands for a run without arguments. The others get "install" as a second
  // argument, which must not matter, and "x install" is one single argument whose first letter is
  // not an i.
  for (const char* report : {"", "/I", "report", "x install"}) {
    unlink(dir.file("TOP10.BBS").c_str());
    std::vector<std::string> args;
    if (*report) args = {report, "install"};
    ProgramRun run = run_quorvine(program, dir, args);
    EXPECT_EQ(0, run.exit_code) << report;
    EXPECT_TRUE(dir.exists("TOP10.BBS")) << report;
  }
  // The last report run left its file behind. It is removed so that the check after the loop can
  // tell that no install run wrote one.
  unlink(dir.file("TOP10.BBS").c_str());
  for (const char* install : {"install", "INSTALL", "i", "Idle"}) {
    PtyOptions options;
    options.cwd = dir.path();
    PtyProgram p(program, {install}, options);
    // Each key is sent only after the text it answers has appeared: Escape leaves the form, and
    // "n" answers the question about saving.
    EXPECT_TRUE(p.wait_for_text_at(33, 8, "[ Install Mode ]")) << install;
    EXPECT_TRUE(p.send("\x1b")) << install;
    EXPECT_TRUE(p.wait_for_text("Save changes to EXE?")) << install;
    EXPECT_TRUE(p.send("n")) << install;
    EXPECT_EQ(0, p.wait_exit()) << install;
  }
  EXPECT_FALSE(dir.exists("TOP10.BBS"));
  // With no keys to read, as from an empty pipe, the form ends at once.
  testing_support::RunOptions options;
  options.cwd = dir.path();
  testing_support::RunResult piped = testing_support::run_program(program, {"install"}, options);
  // A run that cannot get a key ends with code 1 and a message, and does not wait forever.
  EXPECT_EQ(1, piped.exit_code);
  EXPECT_EQ("quorvine: input ended while waiting for a key\n", piped.err);
}

// A closed standard output or error is no file number for the report to take:
// no console text or message lands in the report, which is the same as a
// normal run's.
TEST(Quorvine, ClosedStandardStreamsLeaveTheReportAsANormalRunWritesIt) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  dir.write("USER.DAT", user_file({{"Ann Example", 12, 300, 40}, {"Bo Second", 3, 0, 50}}));
  testing_support::RunOptions options;
  options.cwd = dir.path();
  // This run with all streams open gives the report that the others are compared with, so it has
  // to come before a prefix is set.
  ASSERT_EQ(0, testing_support::run_program(program, {}, options).exit_code);
  std::string normal = dir.read("TOP10.BBS");
  // A newly opened file gets the lowest free descriptor number. With 1 or 2 closed, a file of the
  // program could take that number and receive what is meant for the console.
  for (const char* prefix : {"exec >&-", "exec 2>&-", "exec >&- 2>&-"}) {
    // Removing the previous round's report makes sure that the comparison reads one written by
    // this run.
    unlink(dir.file("TOP10.BBS").c_str());
    options.shell_prefix = prefix;
    testing_support::RunResult run = testing_support::run_program(program, {}, options);
    EXPECT_EQ(0, run.exit_code) << prefix;
    EXPECT_EQ(normal, dir.read("TOP10.BBS")) << prefix;
    size_t entries = 0;  // quorvine, USER.DAT and TOP10.BBS, nothing else
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists();
    EXPECT_EQ(3u, entries) << prefix;
  }
}

}  // namespace
}  // namespace quorvine
