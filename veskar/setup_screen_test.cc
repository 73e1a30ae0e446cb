// The setup form as the sysop meets it: veskar on a pseudo-terminal, its
// screen read through a real terminal emulator.
#include "veskar/setup_screen.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/ansi.h"
#include "terminal/console.h"
#include "testing/key_list.h"
#include "testing/pty_terminal.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "veskar/settings.h"

namespace veskar {
namespace {

using testing_support::PtyOptions;
using testing_support::PtyProgram;
using testing_support::TempDir;
namespace keys = testing_support::keys;

constexpr char kNow[] = "2026-12-20 21:00:00";
constexpr char kQuestion[] = "Are setup correct for saving or not (Y/n) ?  [Y] ";

PtyOptions options(const TempDir& dir) {
  PtyOptions o;
  o.cwd = dir.path();
  o.faketime = kNow;
  o.rows = 24;  // the size an ordinary terminal opens with
  return o;
}

Settings saved(const TempDir& dir) {
  std::string bytes = dir.read("VESKAR.CFG");
  SettingsRecord raw{};
  EXPECT_EQ(raw.size(), bytes.size());
  std::memcpy(raw.data(), bytes.data(), std::min(raw.size(), bytes.size()));
  return unpack_settings(raw);
}

void write_settings(const TempDir& dir, const Settings& s) {
  SettingsRecord raw = pack_settings(s);
  dir.write("VESKAR.CFG", std::string(reinterpret_cast<const char*>(raw.data()), raw.size()));
}

// Waits for the warning about `dir`, checks the box, and presses Enter.
void expect_warning(PtyProgram& p, const std::string& dir) {
  std::string message = "Directory " + dir + " not found!";
  ASSERT_TRUE(p.wait_for_text(message)) << p.screen_text();
  // The box is drawn before its bottom line: wait for that too.
  ASSERT_TRUE(p.wait_for_text_at(2, 24, " Press ENTER to continue ... ")) << p.screen_text();
  size_t left = (56 - message.size()) / 2;
  EXPECT_EQ(message, p.text_at(12 + static_cast<int>(left), 16, static_cast<int>(message.size())));
  EXPECT_EQ(" WARNING ", p.text_at(36, 15, 9));
  EXPECT_EQ(0x0E, p.cell(36, 15).pc_attribute());
  EXPECT_EQ("╒", p.cell(10, 15).text());
  EXPECT_EQ(0x0C, p.cell(10, 15).pc_attribute());
  EXPECT_EQ(0x0C, p.cell(70, 17).pc_attribute());
  EXPECT_EQ(" Press ENTER to continue ... ", p.text_at(2, 24, 29));
  EXPECT_EQ(0x0F, p.cell(2, 24).pc_attribute());
  ASSERT_TRUE(p.send("x"));  // only Enter leaves the box
  p.settle();
  EXPECT_TRUE(p.wait_for_text(message, 0));
  ASSERT_TRUE(p.send(keys::kEnter));
  ASSERT_TRUE(p.wait_until([&] { return p.cell(2, 24).text() == "═"; })) << p.screen_text();
  EXPECT_EQ(std::string(70, ' '), p.text_at(5, 16, 70));
  EXPECT_EQ(std::string(70, ' '), p.text_at(5, 15, 70));
  EXPECT_EQ(std::string(70, ' '), p.text_at(5, 17, 70));
  EXPECT_EQ("═════════════════════════════", p.text_at(2, 24, 29));
  EXPECT_EQ(0x0B, p.cell(2, 24).pc_attribute());
}

TEST(SetupForm, FirstRunShowsTheDefaultsAndSavesThem) {
  TempDir dir;
  PtyProgram p(BIN_VESKAR, {}, options(dir));
  ASSERT_TRUE(p.wait_for_text_at(31, 3, "Kelbo Urvind")) << p.screen_text();
  // The whole form is drawn before the editor waits on the first field.
  ASSERT_TRUE(p.wait_for_text_at(31, 9, "USERLIST")) << p.screen_text();
  ASSERT_TRUE(p.wait_until([&] { return p.cursor_column() == 43 && p.cursor_row() == 3; }));
  p.settle();
  EXPECT_FALSE(dir.exists("VESKAR.CFG")) << "nothing is written before the save";

  // The frame, the captions and the values in their colours.
  EXPECT_EQ("╒", p.cell(1, 1).text());
  EXPECT_EQ("╕", p.cell(80, 1).text());
  EXPECT_EQ("╘", p.cell(1, 24).text());  // the frame ends on row 24
  EXPECT_EQ("╞", p.cell(1, 19).text());
  EXPECT_EQ("Enter  next field      Esc  undo this field", p.text_at(3, 20, 43));
  EXPECT_EQ("After the last field:  Y saves VESKAR.CFG", p.text_at(3, 21, 41));
  EXPECT_EQ("Ctrl-C  leave, nothing saved      Ctrl-L  repaint      F1 or ?  help",
            p.text_at(3, 22, 68));
  EXPECT_EQ("│", p.cell(1, 12).text());
  EXPECT_EQ(0x0B, p.cell(80, 12).pc_attribute());
  EXPECT_EQ(" Setup ", p.text_at(37, 1, 7));
  EXPECT_EQ(0x0E, p.cell(37, 1).pc_attribute());
  const char* const kRows[] = {
      "Your name                 : Kelbo Urvind",    "Your BBS name             : Vardeloon System",
      "Maximus system directory  : D:\\Max\\",       "Maximus LOG file name     : MAX.LOG",
      "Output file directory     : D:\\Max\\Misc\\", "Callers output file       : TODAY",
      "Userlist output file      : USERLIST",
  };
  const int kWidths[] = {36, 46, 41, 13, 41, 9, 9};
  for (int i = 0; i < 7; ++i) {
    int row = 3 + i;
    EXPECT_EQ(kRows[i], p.text_at(3, row, static_cast<int>(std::strlen(kRows[i])))) << row;
    EXPECT_EQ(0x02, p.cell(3, row).pc_attribute()) << row;
    EXPECT_EQ(0x02, p.cell(30, row).pc_attribute()) << row;
    EXPECT_EQ(0x1E, p.cell(31, row).pc_attribute()) << row;
    EXPECT_EQ(0x1E, p.cell(30 + kWidths[i], row).pc_attribute()) << row;
    EXPECT_EQ(0x07, p.cell(31 + kWidths[i], row).pc_attribute()) << row;
  }
  EXPECT_EQ(43, p.cursor_column());
  EXPECT_EQ(3, p.cursor_row());
  EXPECT_TRUE(p.cursor_visible());

  ASSERT_TRUE(p.send(std::string(keys::kEnter) + keys::kEnter + keys::kEnter));
  expect_warning(p, "D:\\Max\\");
  ASSERT_TRUE(p.send(std::string(keys::kEnter) + keys::kEnter));
  expect_warning(p, "D:\\Max\\Misc\\");
  ASSERT_TRUE(p.send(std::string(keys::kEnter) + keys::kEnter));

  ASSERT_TRUE(p.wait_for_text(kQuestion)) << p.screen_text();
  EXPECT_EQ(kQuestion, p.text_at(12, 16, 49));
  EXPECT_EQ(0x0F, p.cell(12, 16).pc_attribute());
  EXPECT_EQ("  Question ", p.text_at(35, 15, 11));
  EXPECT_EQ(0x02, p.cell(10, 15).pc_attribute());
  // The cursor is placed behind the prompt once the prompt is written.
  EXPECT_TRUE(p.wait_until([&] { return p.cursor_column() == 61 && p.cursor_row() == 16; }))
      << p.cursor_column() << "," << p.cursor_row();
  ASSERT_TRUE(p.send(keys::kEnter));  // Enter is yes

  // The run goes on with the saved settings: the default directories are not there.
  ASSERT_TRUE(p.wait_for_text("Something wrong with output path or file!")) << p.screen_text();
  EXPECT_EQ("Veskar version 1.2", p.text_at(1, 1, 18)) << "the screen was cleared";
  EXPECT_EQ(1, p.wait_exit());
  EXPECT_TRUE(p.terminal_restored());
  Settings s = saved(dir);
  Settings d = default_settings();
  EXPECT_EQ(d.sysop_name, s.sysop_name);
  EXPECT_EQ(d.maximus_dir, s.maximus_dir);
  EXPECT_EQ(d.output_dir, s.output_dir);
  EXPECT_EQ(d.userlist_file_name, s.userlist_file_name);
  EXPECT_EQ(0, s.log_offset);
}

TEST(SetupForm, EditsAreKeptAcrossNoAndSavedWithTheLogOffset) {
  TempDir dir;
  dir.write("max/A-NAME-LONGE", "");  // the log name as it comes out of the form
  dir.write("misc/.keep", "");
  Settings old = default_settings();
  old.maximus_dir = dir.path() + "/nowhere/";
  old.log_offset = 1234;
  old.log_file_name = "A-NAME-LONGER-THAN-12.LOG";
  write_settings(dir, old);
  PtyProgram p(BIN_VESKAR, {"/setup"}, options(dir));
  ASSERT_TRUE(p.wait_for_text_at(31, 3, "Kelbo Urvind")) << p.screen_text();

  // A letter first replaces the name; Right first keeps the value to append to.
  ASSERT_TRUE(p.send("New Sysop" + std::string(keys::kEnter)));
  ASSERT_TRUE(p.wait_until([&] { return p.cursor_row() == 4; }));
  ASSERT_TRUE(p.send(std::string(keys::kRight) + "!" + keys::kEnter));
  ASSERT_TRUE(p.wait_until([&] { return p.cursor_row() == 5; }));
  // The directory gets the separator typed in it and is shown so; it exists: no warning.
  ASSERT_TRUE(p.send("\x19" + dir.path() + "/max" + keys::kEnter));
  std::string max_dir = dir.path() + "/max/";
  ASSERT_TRUE(p.wait_for_text_at(31, 5, max_dir + " ")) << p.screen_text();
  ASSERT_TRUE(p.wait_until([&] { return p.cursor_row() == 6; }));
  ASSERT_TRUE(p.send("X"));
  ASSERT_TRUE(p.wait_for_text_at(31, 6, "X "));
  ASSERT_TRUE(p.send(keys::kEscape));  // Esc gives the old value, cut to 12
  ASSERT_TRUE(p.wait_until([&] { return p.cursor_row() == 7; }));
  EXPECT_EQ("A-NAME-LONGE ", p.text_at(31, 6, 13));
  ASSERT_TRUE(p.send("\x19   " + dir.path() + "/misc/   " + keys::kEnter));
  ASSERT_TRUE(p.wait_until([&] { return p.cursor_row() == 8; }));
  ASSERT_TRUE(p.send(std::string(keys::kEnter) + keys::kEnter));
  ASSERT_TRUE(p.wait_for_text(kQuestion)) << p.screen_text();
  ASSERT_TRUE(p.send("n"));

  // The form again, with the edited values, editing from the first field.
  ASSERT_TRUE(p.wait_until([&] { return p.cursor_row() == 3; })) << p.screen_text();
  EXPECT_EQ(std::string(70, ' '), p.text_at(5, 16, 70));
  EXPECT_EQ("New Sysop ", p.text_at(31, 3, 10));
  EXPECT_EQ("Vardeloon System! ", p.text_at(31, 4, 18));
  EXPECT_EQ(max_dir + " ", p.text_at(31, 5, static_cast<int>(max_dir.size()) + 1));
  EXPECT_FALSE(dir.read("VESKAR.CFG").empty());
  EXPECT_EQ(old.sysop_name, saved(dir).sysop_name) << "nothing saved on no";
  ASSERT_TRUE(p.send(std::string(7, '\r')));
  ASSERT_TRUE(p.wait_for_text(kQuestion)) << p.screen_text();
  ASSERT_TRUE(p.send("Y"));
  EXPECT_EQ(0, p.wait_exit()) << p.screen_text();
  EXPECT_TRUE(p.terminal_restored());

  Settings s = saved(dir);
  EXPECT_EQ("New Sysop", s.sysop_name);
  EXPECT_EQ("Vardeloon System!", s.board_name);
  EXPECT_EQ(max_dir, s.maximus_dir);
  EXPECT_EQ("A-NAME-LONGE", s.log_file_name);
  EXPECT_EQ(dir.path() + "/misc/", s.output_dir);  // trimmed; a slash ends it already
  EXPECT_EQ(0, s.log_offset) << "the log is empty, so the run starts it over";
  EXPECT_TRUE(dir.exists("misc/TODAY.BBS"));
}

TEST(SetupForm, AFailedRunAfterTheFormKeepsWhatTheFormSaved) {
  TempDir dir;
  Settings old = default_settings();
  old.log_offset = 1234;
  write_settings(dir, old);
  PtyProgram p(BIN_VESKAR, {"/SETUP", "/ULIST"}, options(dir));
  ASSERT_TRUE(p.wait_for_text_at(31, 3, "Kelbo Urvind")) << p.screen_text();
  ASSERT_TRUE(p.send("Other\r\r\r"));
  ASSERT_TRUE(p.wait_for_text("not found!"));
  ASSERT_TRUE(p.send("\r\r\r"));  // the warning, then the next two fields
  ASSERT_TRUE(p.wait_for_text("Misc\\ not found!"));
  ASSERT_TRUE(p.send("\r\r\r"));
  ASSERT_TRUE(p.wait_for_text(kQuestion));
  ASSERT_TRUE(p.send("y"));
  EXPECT_EQ(1, p.wait_exit());  // the log of D:\Max\ is not there
  Settings s = saved(dir);
  EXPECT_EQ("Other", s.sysop_name);
  EXPECT_EQ(1234, s.log_offset);
}

TEST(SetupForm, AnInterruptedFirstRunLeavesNoSettingsFile) {
  TempDir dir;
  // The real clock: a faketime wrapper killed by the signal would leave its
  // semaphore behind.
  PtyOptions o;
  o.cwd = dir.path();
  PtyProgram p(BIN_VESKAR, {}, o);
  ASSERT_TRUE(p.wait_for_text_at(31, 3, "Kelbo Urvind")) << p.screen_text();
  p.kill(SIGTERM);
  EXPECT_EQ(128 + SIGTERM, p.wait_exit());
  EXPECT_TRUE(p.termios_restored());
  EXPECT_TRUE(p.colours_reset());
  EXPECT_TRUE(p.cursor_visible());
  EXPECT_FALSE(dir.exists("VESKAR.CFG"));
}

size_t count_of(const std::string& text, std::string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Ctrl-C typed in the form, or SIGINT, on a first run and on /SETUP: the run
// ends at once with 130, nothing is written, and the shell's screen is back.
TEST(SetupForm, CtrlCAndSigintLeaveAtOnceWithNothingWritten) {
  struct Case {
    bool first_run;
    bool signal;  // SIGINT sent, else Ctrl-C typed
  };
  for (Case c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.first_run ? "first run" : "/SETUP") + (c.signal ? ", SIGINT" : ""));
    TempDir dir;
    if (!c.first_run) write_settings(dir, default_settings());
    std::string before = dir.read("VESKAR.CFG");
    PtyOptions o;
    o.cwd = dir.path();
    std::string command = std::string("printf 'shell text\\n'; exec ") + BIN_VESKAR;
    if (!c.first_run) command += " /SETUP";
    PtyProgram p("/bin/sh", {"-c", command}, o);
    ASSERT_TRUE(p.wait_for_text_at(31, 3, "Kelbo Urvind")) << p.screen_text();
    EXPECT_TRUE(p.on_alternate_screen());
    // Halfway through the form: one field changed, a second one being typed.
    ASSERT_TRUE(p.send("Changed\r\r\r"));
    ASSERT_TRUE(p.wait_for_text("not found!"));
    ASSERT_TRUE(p.send("\rhalf"));
    ASSERT_TRUE(p.wait_for_text_at(31, 6, "half"));
    ASSERT_TRUE(p.interrupt(c.signal));
    EXPECT_EQ(130, p.wait_exit());
    EXPECT_TRUE(p.terminal_restored());
    EXPECT_FALSE(p.on_alternate_screen());
    EXPECT_EQ("shell text", p.row_text(1).substr(0, 10)) << p.screen_text();
    EXPECT_EQ(std::string::npos, p.screen_text().find("Setup")) << p.screen_text();
    EXPECT_EQ(1u, count_of(p.output(), terminal::ansi::kEnterAlternateScreen));
    EXPECT_EQ(1u, count_of(p.output(), terminal::ansi::kLeaveAlternateScreen));
    EXPECT_EQ(c.first_run ? std::vector<std::string>{} : std::vector<std::string>{"VESKAR.CFG"},
              dir.names());
    EXPECT_EQ(before, dir.read("VESKAR.CFG"));
  }
}

// The run-time error report of a failed save stands on the shell's screen.
TEST(SetupForm, TheRunTimeErrorReportLeavesTheAlternateScreenFirst) {
  TempDir dir;
  write_settings(dir, default_settings());
  chmod(dir.file("VESKAR.CFG").c_str(), 0444);
  PtyProgram p(BIN_VESKAR, {}, options(dir));
  ASSERT_TRUE(p.wait_for_text_at(31, 3, "Kelbo Urvind")) << p.screen_text();
  ASSERT_TRUE(p.send(std::string(9, '\r') + "y"));
  EXPECT_EQ(5, p.wait_exit());
  EXPECT_FALSE(p.on_alternate_screen());
  EXPECT_NE(std::string::npos, p.screen_text().find("Runtime error 5 at create_settings."))
      << p.screen_text();
  EXPECT_EQ(std::string::npos, p.screen_text().find("Setup"));
  EXPECT_TRUE(p.terminal_restored());
}

// The form needs 80 x 24: a smaller terminal is told so before anything is
// drawn or written; one of that size or larger shows the form.
TEST(SetupForm, ATerminalTooSmallForTheFormIsRefused) {
  struct Case {
    int columns, rows;
  };
  for (Case c : {Case{80, 23}, Case{79, 24}, Case{80, 24}, Case{132, 43}}) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    TempDir dir;
    PtyOptions o = options(dir);
    o.columns = c.columns;
    o.rows = c.rows;
    PtyProgram p(BIN_VESKAR, {}, o);
    if (c.columns >= 80 && c.rows >= 24) {
      ASSERT_TRUE(p.wait_for_text_at(31, 3, "Kelbo Urvind")) << p.screen_text();
      ASSERT_TRUE(p.send("\x03"));
      EXPECT_EQ(130, p.wait_exit());
      continue;
    }
    EXPECT_EQ(1, p.wait_exit());
    std::string why = "veskar: the setup form cannot be shown: the terminal is " +
                      std::to_string(c.columns) + " x " + std::to_string(c.rows) +
                      ", the form needs at least 80 x 24; make the window larger, or set the "
                      "fields with veskar-settings";
    EXPECT_NE(std::string::npos, p.output().find(why + "\r\n")) << p.output();
    EXPECT_EQ(std::string::npos, p.output().find(terminal::ansi::kEnterAlternateScreen));
    EXPECT_EQ(std::string::npos, p.screen_text().find("Setup"));
    EXPECT_TRUE(p.terminal_restored());
    EXPECT_FALSE(dir.exists("VESKAR.CFG"));
  }
}

// True when the form stands whole on the 80 x 24 terminal: its frame, the
// legend's divider and the first field.
bool form_whole(const PtyProgram& p, const std::string& first_value) {
  if (p.text_at(1, 1, 1) != "╒" || p.text_at(80, 1, 1) != "╕" || p.text_at(1, 24, 1) != "╘" ||
      p.text_at(80, 24, 1) != "╛" || p.text_at(1, 19, 1) != "╞" ||
      p.text_at(31, 3, static_cast<int>(first_value.size())) != first_value) {
    return false;
  }
  for (int row = 2; row <= 23; ++row) {
    if (row != 19 && (p.text_at(1, row, 1) != "│" || p.text_at(80, row, 1) != "│")) return false;
  }
  return true;
}

// F1 over a field, a window made smaller and larger, and another program
// writing over the screen: the form comes back whole each time, and the
// field that had the help is replaced by what is typed next, not added to.
TEST(SetupForm, HelpResizeAndCtrlLRedrawTheForm) {
  TempDir dir;
  PtyOptions o = options(dir);
  o.faketime.clear();  // the run ends by Ctrl-C: no faketime wrapper to leave behind
  PtyProgram p(BIN_VESKAR, {}, o);
  ASSERT_TRUE(p.wait_for_text_at(31, 9, "USERLIST")) << p.screen_text();
  ASSERT_TRUE(p.wait_until([&] { return p.cursor_column() == 43 && p.cursor_row() == 3; }));
  ASSERT_TRUE(p.send(keys::kF1));
  ASSERT_TRUE(p.wait_for_text("Press any key to go back to the form")) << p.screen_text();
  EXPECT_NE(std::string::npos, p.screen_text().find("F1, or ? as the first key of a field"));
  ASSERT_TRUE(p.send("x"));  // leaves the help and is not typed
  ASSERT_TRUE(p.wait_until([&] { return form_whole(p, "Kelbo Urvind "); })) << p.screen_text();
  ASSERT_TRUE(p.send("New" + std::string(keys::kEnter)));
  ASSERT_TRUE(p.wait_until([&] { return p.cursor_row() == 4; }));
  EXPECT_EQ("New" + std::string(11, ' '), p.text_at(31, 3, 14));

  p.resize(80, 20);
  ASSERT_TRUE(p.wait_for_text("Make the window at least 80 x 24 for the form.")) << p.screen_text();
  p.resize(80, 24);
  ASSERT_TRUE(p.wait_until([&] { return form_whole(p, "New "); })) << p.screen_text();
  EXPECT_EQ("Enter  next field", p.text_at(3, 20, 17));
  EXPECT_EQ(0x1E, p.cell(31, 4).pc_attribute());

  p.write_from_outside("\x1b[H\x1b[2JMessage from root");
  ASSERT_FALSE(form_whole(p, "New "));
  ASSERT_TRUE(p.send(keys::kCtrlL));
  ASSERT_TRUE(p.wait_until([&] { return form_whole(p, "New "); })) << p.screen_text();
  EXPECT_EQ(std::string::npos, p.screen_text().find("Message from root"));
  // The cursor is back in the field being edited.
  EXPECT_TRUE(p.wait_until([&] { return p.cursor_row() == 4; }));
  ASSERT_TRUE(p.send("\x03"));
  EXPECT_EQ(130, p.wait_exit());
  EXPECT_TRUE(p.terminal_restored());
  EXPECT_FALSE(dir.exists("VESKAR.CFG"));
}

TEST(SetupForm, DrivenFromAPipe) {
  TempDir dir;
  dir.write("max/MAX.LOG", "");
  Settings old = default_settings();
  old.maximus_dir = dir.path() + "/max/";
  old.output_dir = dir.path() + "/";
  write_settings(dir, old);
  testing_support::RunOptions o;
  o.cwd = dir.path();
  o.faketime = kNow;
  // "/SETUP" only counts as the first argument.
  EXPECT_EQ(0, testing_support::run_program(BIN_VESKAR, {"x", "/SETUP"}, o).exit_code);
  // An emptied directory gives no warning: the list goes to the current one.
  o.input = "Piped\r\r\r\r\x19\r\r\ry";
  testing_support::RunResult r = testing_support::run_program(BIN_VESKAR, {"/Setup", "/ulist"}, o);
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_TRUE(dir.exists("USERLIST.BBS")) << "the form, then both lists";
  EXPECT_EQ("Piped", saved(dir).sysop_name);
  EXPECT_EQ("", saved(dir).output_dir);
  EXPECT_EQ(std::string::npos, r.out.find("not found!"));
  EXPECT_TRUE(dir.exists("TODAY.BBS"));
  // The input ends while the form waits: exit 1, nothing saved.
  o.input = "Half\r";
  r = testing_support::run_program(BIN_VESKAR, {"/SETUP"}, o);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_FALSE(r.err.empty());
  EXPECT_EQ("Piped", saved(dir).sysop_name);
}

// The form on an in-memory screen, keys from a list.
TEST(SetupForm, ALongDirectoryGetsItsBackslashBeyondTheFieldLength) {
  TempDir dir;
  terminal::Screen screen(nullptr);
  testing_support::KeyList keys("\r\r" + std::string(40, 'a') + "\r\r\r\x19\r\r\ry");
  Settings s = default_settings();
  s.log_offset = 77;
  SettingsFile file;
  ASSERT_EQ(0, file.create(dir.file("VESKAR.CFG")).dos);
  setup_screen(screen, keys, &s, &file);
  EXPECT_TRUE(keys.finished());
  EXPECT_EQ(std::string(40, 'a') + "\\", s.maximus_dir);
  EXPECT_EQ(std::string(40, 'a') + "\\ ", screen.row_text(5).substr(30, 42));
  EXPECT_EQ("", s.output_dir);
  EXPECT_EQ(std::string(29, '\xcd'), screen.row_text(24).substr(1, 29)) << "the frame repaired";
  file.close();
  Settings back = saved(dir);
  EXPECT_EQ(s.maximus_dir, back.maximus_dir);
  EXPECT_EQ(77, back.log_offset);
}

TEST(SetupForm, AReadOnlySettingsFileCannotBeSaved) {
  TempDir dir;
  Settings old = default_settings();
  old.sysop_name = "Kept";
  write_settings(dir, old);
  std::string before = dir.read("VESKAR.CFG");
  chmod(dir.file("VESKAR.CFG").c_str(), 0444);
  testing_support::RunOptions o;
  o.cwd = dir.path();
  o.faketime = kNow;
  // Not openable for writing: the form starts from the defaults, as on a first
  // run; the two default directories are missing, so two warnings come up.
  o.input = std::string(9, '\r') + "y";
  testing_support::RunResult r = testing_support::run_program(BIN_VESKAR, {"/SETUP"}, o);
  EXPECT_EQ(5, r.exit_code);
  EXPECT_EQ("veskar: VESKAR.CFG: Permission denied\nveskar: Runtime error 5 at create_settings.\n", r.err);
  EXPECT_EQ(before, dir.read("VESKAR.CFG"));
}

}  // namespace
}  // namespace veskar
