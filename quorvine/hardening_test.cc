// The built program on a real board: what stands at the names of its files
// may be a FIFO, a device or another of the board's files, the report may be
// the board user's file replaced by root's batch, and two sysops may save
// the install form at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "quorvine/program_file.h"
#include "quorvine/test_support.h"
#include "testing/pty_terminal.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace quorvine {
namespace {

using testing_support::PtyOptions;
using testing_support::PtyProgram;
using testing_support::read_file;
using testing_support::RunResult;
using testing_support::TempDir;
namespace keys = testing_support::keys;

RunResult run_report(const std::string& program, const TempDir& dir) {
  return testing_support::run_in(dir.path(), program, {});
}

bool is_fifo(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Each refused name: the console failure of its file, exit 1, the reason on
// standard error, and what stood at the name left as it was.
TEST(Hardening, FilesThatAreNoneOfTheReportsAreRefusedWithTheReason) {
  const std::string kOpenUser = "   Unable to Open User file `";
  const std::string kWriteData = "   Unable to Write Data file `";
  const std::string kUsers = user_file({{"Ann", 1, 1, 1}});
  const struct {
    const char* what;
    const char* user_file;
    const char* output_file;
    std::function<void(const TempDir&)> prepare;  // after USER.DAT and the program are made
    std::string console;
    std::string err;
    std::function<bool(const TempDir&)> untouched;
    bool needs_root;
  } kCases[] = {
      {"a FIFO as the report", "USER.DAT", "TOP10.BBS",
       [](const TempDir& d) { ASSERT_EQ(0, mkfifo(d.file("TOP10.BBS").c_str(), 0644)); },
       kWriteData + "TOP10.BBS'", "quorvine: TOP10.BBS: Not a regular file\n",
       [](const TempDir& d) { return is_fifo(d.file("TOP10.BBS")); }, false},
      {"a device as the report", "USER.DAT", "TOP10.BBS",
       [](const TempDir& d) {
         ASSERT_EQ(0, mknod(d.file("TOP10.BBS").c_str(), S_IFCHR | 0666, makedev(1, 5)));
       },
       kWriteData + "TOP10.BBS'", "quorvine: TOP10.BBS: Not a regular file\n",
       [](const TempDir& d) {
         struct stat st;
         return stat(d.file("TOP10.BBS").c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
                st.st_rdev == makedev(1, 5);
       },
       true},
      {"a FIFO as the user file", "USERS.FIF", "TOP10.BBS",
       [](const TempDir& d) { ASSERT_EQ(0, mkfifo(d.file("USERS.FIF").c_str(), 0644)); },
       kOpenUser + "USERS.FIF'", "quorvine: USERS.FIF: Not a regular file\n",
       [](const TempDir& d) { return is_fifo(d.file("USERS.FIF")) && !d.exists("TOP10.BBS"); },
       false},
      {"a device as the user file", "/dev/zero", "TOP10.BBS", [](const TempDir&) {},
       kOpenUser + "/dev/zero'", "quorvine: /dev/zero: Not a regular file\n",
       [](const TempDir& d) { return !d.exists("TOP10.BBS"); }, false},
      {"the user file as the report", "USER.DAT", "user.dat", [](const TempDir&) {},
       kWriteData + "user.dat'", "quorvine: user.dat: Same file as the user file\n",
       [&](const TempDir& d) { return d.read("USER.DAT") == kUsers; }, false},
      {"the program file as the report", "USER.DAT", "QUORVINE", [](const TempDir&) {},
       kWriteData + "QUORVINE'", "quorvine: QUORVINE: Same file as the program file\n",
       [](const TempDir&) { return true; }, false},  // its bytes are checked for every case
  };
  for (const auto& c : kCases) {
    if (c.needs_root && geteuid() != 0) continue;
    TempDir dir;
    SettingsBlock block = block_for(dir);
    block.set_text(kUserFile, c.user_file);
    block.set_text(kOutputFile, c.output_file);
    std::string program = program_copy(dir, block);
    std::string image = read_file(program);
    dir.write("USER.DAT", kUsers);
    c.prepare(dir);
    RunResult run = run_report(program, dir);
    EXPECT_EQ(1, run.exit_code) << c.what;
    EXPECT_NE(std::string::npos, run.out.find(c.console)) << c.what;
    EXPECT_NE(std::string::npos, run.out.find("s - exit 1 (Disk I/O Error")) << c.what;
    EXPECT_EQ(c.err, run.err) << c.what;
    EXPECT_TRUE(c.untouched(dir)) << c.what;
    EXPECT_EQ(image, read_file(program)) << c.what;
  }
}

// On a terminal the reason stands below the run-time line, which keeps its rows.
TEST(Hardening, TheReasonFollowsTheRunTimeLineOnTheTerminal) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  dir.write("USER.DAT", user_file({{"Ann", 1, 1, 1}}));
  ASSERT_EQ(0, mkfifo(dir.file("TOP10.BBS").c_str(), 0644));
  PtyOptions options;
  options.cwd = dir.path();
  PtyProgram p(program, {}, options);
  EXPECT_EQ(1, p.wait_exit());
  EXPECT_TRUE(p.terminal_restored());
  EXPECT_EQ("   Unable to Write Data file `TOP10.BBS'", p.row_cp437(11).substr(0, 40));
  EXPECT_EQ("Run time:", p.row_cp437(13).substr(0, 9));
  EXPECT_EQ(std::string(27, ' ') + "configure program)", p.row_cp437(14).substr(0, 45));
  EXPECT_EQ("quorvine: TOP10.BBS: Not a regular file", p.row_cp437(15).substr(0, 39));
}

// Colour 16 (black on blue; 272 has the same low byte) is the board's escape
// byte: it comes escaped at every place a colour is written, and every other
// byte is what a run with colours of three bytes writes.
TEST(Hardening, AColourOfTheEscapeByteComesEscapedEverywhere) {
  const Setting* const kColours[] = {&kColourHeader,        &kColourUnderline, &kColourBox,
                                     &kColourTitles,        &kColourTopCaller, &kColourTopUploader,
                                     &kColourTopDownloader, &kColourOthers,    &kColourTotals,
                                     &kColourFinalPrompt};
  std::vector<TestUser> users = {{"Ann Example", 12, 300, 40}, {"Bo Second", 3, 0, 50}};
  // Colours 0x30, 0x31, ... mark each place, then the same places with 16 or
  // 272 (colour_box 16, colour_final_prompt 272).
  std::string marked, escaped;
  for (bool escape : {false, true}) {
    TempDir dir;
    SettingsBlock block = block_for(dir);
    for (size_t i = 0; i < std::size(kColours); ++i) {
      int16_t colour = escape ? (i % 2 == 1 ? 272 : 16) : static_cast<int16_t>(0x30 + i);
      block.set_number(*kColours[i], colour);
    }
    std::string program = program_copy(dir, block);
    dir.write("USER.DAT", user_file(users));
    ASSERT_EQ(0, run_report(program, dir).exit_code);
    (escape ? escaped : marked) = dir.read("TOP10.BBS");
  }
  std::string want = marked;
  size_t places = 0;
  for (size_t at = 0; (at = want.find("\x16\x01", at)) != std::string::npos; at += 2) {
    char attribute = want[at + 2];
    if (attribute < 0x30 || attribute > 0x39) continue;  // lines 1 and 3: 7 and 8
    want.replace(at + 2, 1, "\x10\x10");
    ++places;
  }
  // Lines 5 to 7, the titles, ten places and the totals (six each), the prompt.
  EXPECT_EQ(3u + 6 + 10 * 6 + 6 + 1, places);
  EXPECT_EQ(want, escaped);
  EXPECT_EQ(std::string("\x16\x01\x10\x10\x01\x0FS\r\n"), escaped.substr(escaped.size() - 9));
}

// Root's nightly batch replaces the board user's report: it stays theirs.
TEST(Hardening, RootReplacingTheReportKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  dir.write("USER.DAT", user_file({{"Ann", 1, 1, 1}}));
  std::string report = dir.file("TOP10.BBS");
  dir.write("TOP10.BBS", "previous report");
  ASSERT_EQ(0, chown(report.c_str(), 1234, 1235));
  ASSERT_EQ(0, chmod(report.c_str(), 0600));
  ASSERT_EQ(0, run_report(program, dir).exit_code);
  EXPECT_NE("previous report", dir.read("TOP10.BBS"));
  struct stat st;
  ASSERT_EQ(0, stat(report.c_str(), &st));
  EXPECT_EQ(1234u, st.st_uid);
  EXPECT_EQ(1235u, st.st_gid);
  EXPECT_EQ(0600u, st.st_mode & 07777);
}

std::unique_ptr<PtyProgram> start_form(const std::string& program, const TempDir& dir) {
  PtyOptions options;
  options.cwd = dir.path();
  auto p = std::make_unique<PtyProgram>(program, std::vector<std::string>{"install"}, options);
  EXPECT_TRUE(p->wait_for_text_at(3, 23, "BBS name to use at top of report"));
  return p;
}

// Enters `name` as the board name and answers the save question with yes.
void save_name(PtyProgram* p, const std::string& name) {
  ASSERT_TRUE(p->send(std::string(keys::kEnter) + name + keys::kEnter));
  ASSERT_TRUE(p->wait_for_text_at(31, 10, name));
  ASSERT_TRUE(p->send(keys::kEscape));
  ASSERT_TRUE(p->wait_for_text("Save changes to EXE?"));
  ASSERT_TRUE(p->send("y"));
}

// Two forms open on one program file: the first save replaces the file, so
// the second would drop it; the second is refused and says why.
TEST(Hardening, TheSecondOfTwoOpenFormsIsRefusedAndSaysWhy) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  auto first = start_form(program, dir);
  auto second = start_form(program, dir);
  save_name(first.get(), "First Board");
  EXPECT_EQ(0, first->wait_exit());
  std::string saved = read_file(program);
  save_name(second.get(), "Second Board");
  EXPECT_EQ(1, second->wait_exit());
  EXPECT_TRUE(second->terminal_restored());
  // Told on the shell's screen, where the form's own line went with its screen.
  std::string shown = second->screen_text();
  EXPECT_NE(std::string::npos, shown.find("quorvine: Error writing to Executable.")) << shown;
  EXPECT_NE(std::string::npos, shown.find("quorvine: the program file changed while the form "
                                          "was open; run install again"))
      << shown;
  EXPECT_EQ(saved, read_file(program));
  // A form opened afresh saves over the first save.
  auto third = start_form(program, dir);
  save_name(third.get(), "Third Board");
  EXPECT_EQ(0, third->wait_exit());
}

}  // namespace
}  // namespace quorvine
