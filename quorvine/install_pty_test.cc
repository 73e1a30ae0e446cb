// The install form of the built program on a real terminal emulator: keys
// typed on a pseudo-terminal, the screen read from its cells, the program
// file of a copy checked afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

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
using testing_support::TempDir;
namespace keys = testing_support::keys;

SettingsBlock block_in(const std::string& program) {
  return block_in_image(read_file(program)).value_or(SettingsBlock{});
}

// Starts the install form of `program` and waits until it stands. With
// `last_screen`, the form's last screen stays readable after the exit (the
// emulator ignores the alternate screen).
std::unique_ptr<PtyProgram> start_form(const std::string& program, const TempDir& dir,
                                       const char* argument = "install",
                                       const std::vector<std::string>& env = {},
                                       bool last_screen = false) {
  PtyOptions options;
  options.cwd = dir.path();
  options.rows = 24;  // the size an ordinary terminal opens with
  options.env = env;
  options.ignore_alternate_screen = last_screen;
  auto p = std::make_unique<PtyProgram>(program, std::vector<std::string>{argument}, options);
  // The caption of field 1 is the last thing drawn before the first key is read.
  EXPECT_TRUE(p->wait_for_text_at(3, 23, "BBS name to use at top of report")) << p->screen_text();
  EXPECT_TRUE(p->wait_for_text_at(33, 8, "[ Install Mode ]"));
  return p;
}

std::string caption(const PtyProgram& p) { return p.row_cp437(23).substr(2, 34); }

TEST(InstallOnTerminal, NavigatesEditsAndSavesIntoTheProgramFile) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  std::string before = read_file(program);
  auto p = start_form(program, dir);
  EXPECT_EQ("BBS name to use at top of report  ", caption(*p));
  EXPECT_FALSE(p->cursor_visible());

  ASSERT_TRUE(p->send(keys::kDown));
  ASSERT_TRUE(p->wait_until([&] { return caption(*p) == "User to exclude from report       "; }));
  ASSERT_TRUE(p->send("P"));
  ASSERT_TRUE(p->wait_until([&] { return caption(*p) == "File to show at end of report     "; }));
  EXPECT_EQ(0x0F, p->cell(31, 11).pc_attribute());  // no longer selected: white on black
  ASSERT_TRUE(p->send(std::string(keys::kUp) + "H"));
  ASSERT_TRUE(p->wait_until([&] { return caption(*p) == "BBS name to use at top of report  "; }));
  EXPECT_EQ(0x1F, p->cell(31, 10).pc_attribute());  // the selected value: white on blue

  ASSERT_TRUE(p->send(keys::kEnter));
  ASSERT_TRUE(p->wait_until([&] { return p->cursor_visible(); }));
  EXPECT_EQ(31, p->cursor_column());
  EXPECT_EQ(10, p->cursor_row());
  EXPECT_EQ(0x1F, p->cell(75, 10).pc_attribute());  // the input field, 45 wide
  ASSERT_TRUE(p->send("Harbour Lightz" + std::string(keys::kBackspace) + "s"));
  ASSERT_TRUE(p->wait_for_text_at(31, 10, "Harbour Lights "));
  ASSERT_TRUE(p->send(keys::kEnter));
  ASSERT_TRUE(p->wait_until([&] { return !p->cursor_visible(); }));

  ASSERT_TRUE(p->send(std::string(keys::kDown) + keys::kDown + keys::kDown + keys::kEnter +
                      "users.dat" + keys::kEnter));
  ASSERT_TRUE(p->wait_for_text_at(31, 14, "USERS.DAT "));
  ASSERT_TRUE(p->send(keys::kEscape));
  ASSERT_TRUE(p->wait_for_text_at(2, 23, " Save changes to EXE? (Y/N)"));
  ASSERT_TRUE(p->send("xy"));
  EXPECT_EQ(0, p->wait_exit());
  EXPECT_TRUE(p->terminal_restored());

  SettingsBlock saved = block_in(program);
  EXPECT_EQ("Harbour Lights", saved.text(kBbsName));
  EXPECT_EQ("USERS.DAT", saved.text(kUserFile));
  std::string after = read_file(program);
  ASSERT_EQ(before.size(), after.size());
  size_t at = *find_block_offset(after);
  for (size_t i = 0; i < before.size(); ++i) {
    if (i == at) i += kBlockSize;
    if (i < before.size() && before[i] != after[i]) FAIL() << "byte " << i << " changed";
  }

  // The next run uses the saved block: the report and the form.
  dir.write("USERS.DAT", user_file({{"Ann Example", 3, 2, 1}}));
  testing_support::RunOptions options;
  options.cwd = dir.path();
  EXPECT_EQ(0, testing_support::run_program(program, {}, options).exit_code);
  EXPECT_NE(std::string::npos, dir.read("TOP10.BBS").find("Top 10 Users on Harbour Lights"));
  auto again = start_form(program, dir, "i");
  EXPECT_TRUE(again->wait_for_text_at(31, 10, "Harbour Lights"));
  ASSERT_TRUE(again->send(keys::kEscape));
  ASSERT_TRUE(again->wait_for_text("Save changes"));
  ASSERT_TRUE(again->send("N"));
  EXPECT_EQ(0, again->wait_exit());
}

TEST(InstallOnTerminal, NoLeavesTheFileAsItWas) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  std::string before = read_file(program);
  auto p = start_form(program, dir, "INSTALL", {}, true);
  ASSERT_TRUE(p->send(std::string(keys::kEnter) + "Changed" + keys::kEnter));
  ASSERT_TRUE(p->wait_for_text_at(31, 10, "Changed"));
  ASSERT_TRUE(p->send(keys::kEscape));
  ASSERT_TRUE(p->wait_for_text("Save changes to EXE?"));
  ASSERT_TRUE(p->send("n"));
  EXPECT_EQ(0, p->wait_exit());
  EXPECT_TRUE(p->terminal_restored());
  EXPECT_EQ(before, read_file(program));
  for (int row = 8; row <= 24; ++row) {
    EXPECT_EQ(std::string(80, ' '), p->row_cp437(row)) << row;
  }
  EXPECT_EQ(23, p->cursor_row());
  EXPECT_EQ(1, p->cursor_column());
}

TEST(InstallOnTerminal, AReadOnlyProgramFileIsRefused) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  ASSERT_EQ(0, chmod(program.c_str(), 0555));
  std::string before = read_file(program);
  auto p = start_form(program, dir, "Idle", {}, true);
  // Said when the form opens, before anything is edited.
  std::string notice = "Changes cannot be saved: Permission denied - ";
  EXPECT_EQ(notice, p->row_cp437(9).substr(1, notice.size())) << p->screen_text();
  EXPECT_EQ(0x0C, p->cell(2, 9).pc_attribute());
  ASSERT_TRUE(p->send(std::string(keys::kEnter) + "Changed" + keys::kEnter + keys::kEscape));
  ASSERT_TRUE(p->wait_for_text("Save changes to EXE?"));
  ASSERT_TRUE(p->send("Y"));
  EXPECT_EQ(1, p->wait_exit());
  EXPECT_EQ("Error writing to Executable.", p->row_cp437(8).substr(0, 28));
  EXPECT_EQ(0x7C, p->cell(1, 8).pc_attribute());  // light red on light grey
  EXPECT_TRUE(p->terminal_restored());
  EXPECT_EQ(before, read_file(program));
  // Once the terminal is restored, standard error says which file and why.
  std::string reason =
      "quorvine: " + std::filesystem::canonical(program).string() + ": Permission denied\r\n";
  EXPECT_NE(std::string::npos, p->output().find(reason)) << p->output();
}

// True when the frame of the form stands whole on the 80 x 24 terminal, with
// the keys on its bottom line.
bool frame_whole(const PtyProgram& p) {
  if (p.text_at(1, 8, 1) != "╒" || p.text_at(80, 8, 1) != "╕" || p.text_at(1, 24, 1) != "╘" ||
      p.text_at(80, 24, 1) != "╛" || p.text_at(33, 8, 16) != "[ Install Mode ]" ||
      p.row_text(24).find("[ Up Down select  Enter edit") == std::string::npos) {
    return false;
  }
  for (int row = 9; row <= 23; ++row) {
    bool divider = row == 22;
    if (p.text_at(1, row, 1) != (divider ? "├" : "│") ||
        p.text_at(80, row, 1) != (divider ? "┤" : "│")) {
      return false;
    }
  }
  return true;
}

// A window made smaller and larger again, and another program writing over
// the screen: the form is drawn again whole, the save question inside it.
TEST(InstallOnTerminal, ResizeAndCtrlLRedrawTheForm) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  auto p = start_form(program, dir);
  ASSERT_TRUE(p->send(std::string(keys::kDown)));
  ASSERT_TRUE(p->wait_until([&] { return caption(*p) == "User to exclude from report       "; }));
  p->resize(80, 20);
  ASSERT_TRUE(p->wait_for_text("Make the window at least 80 x 24 for the form.")) << p->screen_text();
  p->resize(80, 24);
  ASSERT_TRUE(p->wait_until([&] { return frame_whole(*p); })) << p->screen_text();
  EXPECT_EQ("User to exclude from report       ", caption(*p));
  EXPECT_EQ(0x1F, p->cell(31, 11).pc_attribute()) << "the selection kept its colours";
  EXPECT_EQ("▓▓▓▓", p->text_at(1, 1, 4)) << "the banner too";

  ASSERT_TRUE(p->send(keys::kEscape));
  ASSERT_TRUE(p->wait_for_text_at(2, 23, " Save changes to EXE? (Y/N)"));
  p->resize(60, 24);
  ASSERT_TRUE(p->wait_for_text("Make the window at least 80 x 24")) << p->screen_text();
  p->resize(80, 24);
  ASSERT_TRUE(p->wait_until([&] { return frame_whole(*p); })) << p->screen_text();
  EXPECT_EQ(" Save changes to EXE? (Y/N)", p->text_at(2, 23, 27));
  EXPECT_EQ(0x71, p->cell(2, 23).pc_attribute());

  p->write_from_outside("\x1b[H\x1b[2JMessage from root");
  ASSERT_FALSE(frame_whole(*p));
  ASSERT_TRUE(p->send(keys::kCtrlL));
  ASSERT_TRUE(p->wait_until([&] { return frame_whole(*p); })) << p->screen_text();
  EXPECT_EQ(std::string::npos, p->screen_text().find("Message from root"));
  EXPECT_EQ(" Save changes to EXE? (Y/N)", p->text_at(2, 23, 27));
  ASSERT_TRUE(p->send("n"));
  EXPECT_EQ(0, p->wait_exit());
  EXPECT_TRUE(p->terminal_restored());
}

// Ctrl-C typed anywhere in the form, or SIGINT: the run ends at once with
// 130, the program file stays as it was, and the shell's screen is back.
TEST(InstallOnTerminal, CtrlCAndSigintLeaveAtOnceWithTheFileUnchanged) {
  enum class Way { kWhileEditing, kAtTheQuestion, kSigint };
  for (Way way : {Way::kWhileEditing, Way::kAtTheQuestion, Way::kSigint}) {
    SCOPED_TRACE(static_cast<int>(way));
    TempDir dir;
    std::string program = program_copy(dir, block_for(dir));
    std::string before = read_file(program);
    PtyOptions options;
    options.cwd = dir.path();
    PtyProgram p("/bin/sh", {"-c", "printf 'shell text\\n'; exec " + program + " install"},
                 options);
    ASSERT_TRUE(p.wait_for_text_at(3, 23, "BBS name to use at top of report")) << p.screen_text();
    EXPECT_TRUE(p.on_alternate_screen());
    ASSERT_TRUE(p.send(std::string(keys::kEnter) + "Changed"));
    ASSERT_TRUE(p.wait_for_text_at(31, 10, "Changed"));
    if (way == Way::kAtTheQuestion) {
      ASSERT_TRUE(p.send(std::string(keys::kEnter) + keys::kEscape));
      ASSERT_TRUE(p.wait_for_text("Save changes to EXE?"));
    }
    ASSERT_TRUE(p.interrupt(way == Way::kSigint));
    EXPECT_EQ(130, p.wait_exit());
    EXPECT_TRUE(p.terminal_restored());
    EXPECT_FALSE(p.on_alternate_screen());
    EXPECT_EQ("shell text", p.row_text(1).substr(0, 10)) << p.screen_text();
    EXPECT_EQ(std::string::npos, p.screen_text().find("Install Mode")) << p.screen_text();
    EXPECT_EQ(before, read_file(program));
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_NE(0u, e.path().filename().string().rfind(".quorvine", 0)) << e.path();
    }
  }
}

// The form needs 80 x 24: on 80 x 23 it is refused before anything is drawn.
TEST(InstallOnTerminal, ATerminalTooSmallForTheFormIsRefused) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  std::string before = read_file(program);
  PtyOptions options;
  options.cwd = dir.path();
  options.rows = 23;
  PtyProgram p(program, {"install"}, options);
  EXPECT_EQ(1, p.wait_exit());
  EXPECT_NE(std::string::npos,
            p.output().find("quorvine: the install form cannot be shown: the terminal is 80 x 23, "
                            "the form needs at least 80 x 24; make the window larger, or set the "
                            "fields with set-quorvine-block\r\n"))
      << p.output();
  EXPECT_EQ(std::string::npos, p.screen_text().find("Quorvine")) << "no banner drawn";
  EXPECT_TRUE(p.terminal_restored());
  EXPECT_EQ(before, read_file(program));
}

TEST(InstallOnTerminal, TheKeyboardIsRawBeforeTheFormIsDrawn) {
  // Keys typed while the form is drawn must not be echoed onto it. Ctrl-S
  // typed ahead stops the output of a terminal in line mode, so a form drawn
  // before the keyboard goes raw would stand still in its first write.
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  PtyOptions options;
  options.cwd = dir.path();
  PtyProgram p(program, {"install"}, options);
  ASSERT_TRUE(p.type_ahead("\x13"));
  EXPECT_TRUE(p.wait_for_raw_mode());
  ASSERT_TRUE(p.type_ahead("\x11"));  // Ctrl-Q, should the output still stand
  ASSERT_TRUE(p.wait_for_text_at(3, 23, "BBS name to use at top of report"));
  ASSERT_TRUE(p.send(keys::kEscape));
  ASSERT_TRUE(p.wait_for_text("Save changes to EXE?"));
  ASSERT_TRUE(p.send("n"));
  EXPECT_EQ(0, p.wait_exit());
}

TEST(InstallOnTerminal, ASignalLeavesTheTerminalAndTheFileAsTheyWere) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  std::string before = read_file(program);
  auto p = start_form(program, dir);
  ASSERT_TRUE(p->send(std::string(keys::kEnter) + "half typed"));
  ASSERT_TRUE(p->wait_for_text_at(31, 10, "half typed"));
  p->kill(SIGTERM);
  EXPECT_NE(0, p->wait_exit());
  EXPECT_TRUE(p->terminal_restored());
  EXPECT_EQ(before, read_file(program));
}

// A signal while the new program file is being synced: the sync is made slow
// from outside, and SIGTERM arrives in the middle of it.
TEST(InstallOnTerminal, ASignalDuringTheSaveLeavesNoCopyBehind) {
  TempDir dir;
  std::string program = program_copy(dir, block_for(dir));
  std::string before = read_file(program);
  std::string marker = dir.file("sync-begun");
  auto p = start_form(program, dir, "install",
                      {std::string("LD_PRELOAD=") + BIN_SLOW_SYNC, "SLOW_SYNC_MS=30000",
                       "SLOW_SYNC_MARKER=" + marker});
  ASSERT_TRUE(p->send(std::string(keys::kEnter) + "Changed" + keys::kEnter));
  ASSERT_TRUE(p->wait_for_text_at(31, 10, "Changed"));
  ASSERT_TRUE(p->send(keys::kEscape));
  ASSERT_TRUE(p->wait_for_text("Save changes to EXE?"));
  ASSERT_TRUE(p->send("y"));
  ASSERT_TRUE(p->wait_until([&] { return access(marker.c_str(), F_OK) == 0; }));
  p->kill(SIGTERM);
  EXPECT_EQ(128 + SIGTERM, p->wait_exit());
  EXPECT_TRUE(p->terminal_restored());

  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    std::string name = e.path().filename().string();
    if (name.rfind(".quorvine.", 0) == 0) left.push_back(name);
  }
  EXPECT_TRUE(left.empty()) << left[0];
  // The old program or the new one, whole: the same length, and it runs.
  std::string after = read_file(program);
  ASSERT_EQ(before.size(), after.size());
  std::string changed = block_in(program).text(kBbsName);
  EXPECT_TRUE(after == before || changed == "Changed") << changed;
  dir.write("USER.DAT", user_file({{"Ann Example", 3, 2, 1}}));
  testing_support::RunOptions options;
  options.cwd = dir.path();
  EXPECT_EQ(0, testing_support::run_program(program, {}, options).exit_code);
}

}  // namespace
}  // namespace quorvine
