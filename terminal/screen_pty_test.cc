// The screen kit on a real terminal: the demo program on a pseudo-terminal,
// its screen read through libvterm.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "testing/pty_terminal.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "testing/text_row.h"

namespace {

using testing_support::PtyProgram;
namespace keys = testing_support::keys;

TEST(ScreenOnTerminal, FormShowsCellsAttributesAndCursorAndRestoresTheTerminal) {
  PtyProgram p(BIN_SCREEN_DEMO, {"form", "Old Name"});
  // The cursor is placed and shaped after the text is drawn, maybe in a later read.
  auto wait_for_cursor = [&p](int column, int row, int shape) {
    return p.wait_until([&p, column, row, shape] {
      return p.cursor_column() == column && p.cursor_row() == row && p.cursor_shape() == shape;
    });
  };
  ASSERT_TRUE(p.wait_for_text_at(31, 3, "Old Name")) << p.screen_text();
  EXPECT_TRUE(wait_for_cursor(39, 3, 1));
  p.settle();  // 39 is also where the cursor stands after the text, before the blanks behind it
  EXPECT_EQ("╒", p.cell(1, 1).text());
  EXPECT_EQ("╛", p.cell(80, 25).text());
  EXPECT_EQ(0x0B, p.cell(1, 1).pc_attribute());
  EXPECT_EQ(" Setup ", p.text_at(37, 1, 7));
  EXPECT_EQ(0x0E, p.cell(37, 1).pc_attribute());
  EXPECT_EQ(0x02, p.cell(3, 3).pc_attribute());
  EXPECT_EQ(0x1E, p.cell(31, 3).pc_attribute());
  EXPECT_EQ(0x1E, p.cell(66, 3).pc_attribute());  // 36 cells of field
  EXPECT_EQ(0x07, p.cell(67, 3).pc_attribute());
  EXPECT_EQ(39, p.cursor_column());
  EXPECT_EQ(3, p.cursor_row());
  EXPECT_TRUE(p.cursor_visible());
  EXPECT_EQ(1, p.cursor_shape());  // block: insert mode

  ASSERT_TRUE(p.send(std::string(keys::kRight) + "X" + keys::kEnter));
  ASSERT_TRUE(p.wait_for_text("[Y]")) << p.screen_text();
  EXPECT_TRUE(wait_for_cursor(61, 16, 2));
  EXPECT_EQ(61, p.cursor_column());
  EXPECT_EQ(16, p.cursor_row());
  EXPECT_EQ(2, p.cursor_shape());  // the normal cursor
  ASSERT_TRUE(p.send("y"));
  EXPECT_EQ(0, p.wait_exit());
  EXPECT_EQ("value=[Old NameX] escaped=0 yes=1", p.cp437_at(3, 20, 33));
  EXPECT_TRUE(p.termios_restored());
  EXPECT_TRUE(p.colours_reset());
  EXPECT_TRUE(p.cursor_visible());
}

TEST(ScreenOnTerminal, EveryAttributeShowsAsItsPcColours) {
  PtyProgram p(BIN_SCREEN_DEMO, {"colours"});
  ASSERT_EQ(0, p.wait_exit());
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      EXPECT_EQ((bg << 4) | fg, p.cell(fg + 1, bg + 2).pc_attribute()) << fg << " on " << bg;
    }
  }
  EXPECT_EQ(0x9E, p.cell(1, 10).pc_attribute());
  EXPECT_TRUE(p.cell(1, 10).blink);
  EXPECT_EQ("\xC9\xCD\xBB\xB2", p.row_cp437(12).substr(0, 4));
  EXPECT_TRUE(p.terminal_restored());
}

TEST(ScreenOnTerminal, StreamedWritesWrapAndScrollLikeTheScreen) {
  PtyProgram p(BIN_SCREEN_DEMO, {"stream"});
  ASSERT_EQ(0, p.wait_exit());
  // Row 1 scrolled away: the old row 2 (two shade blocks, then the corner) is on top.
  EXPECT_EQ("\xB2\xB2\xC9 ", p.row_cp437(1).substr(0, 4));
  EXPECT_EQ(0x0F, p.cell(1, 1).pc_attribute());
  EXPECT_EQ(0x1F, p.cell(3, 1).pc_attribute());
  EXPECT_EQ("last row", p.row_text(24).substr(0, 8));
  EXPECT_EQ("after scroll", p.row_text(25).substr(0, 12));
  EXPECT_EQ(0x0A, p.cell(1, 25).pc_attribute());
}

TEST(ScreenOnTerminal, KeysArriveRawAsPcKeys) {
  PtyProgram p(BIN_SCREEN_DEMO, {"keys"});
  const testing_support::TextRow<2> kCases[] = {
      {"\x1b[1;5C", "KEY 0 116"}, {"\x1bOP", "KEY 0 59"},    {"\x1b", "KEY 27 0"},
      {"\x7f", "KEY 8 0"},        {"\xC3\xB6", "KEY 148 0"}, {"\x1b[6;5~", "KEY 0 118"},
  };
  for (const auto& [bytes, shown] : kCases) {
    ASSERT_TRUE(p.send(bytes));
    EXPECT_TRUE(p.wait_for_text_at(1, 1, shown)) << testing::PrintToString(bytes) << "\n"
                                                 << p.row_text(1);
  }
  ASSERT_TRUE(p.send(keys::kEnter));
  EXPECT_EQ(0, p.wait_exit());
  EXPECT_TRUE(p.terminal_restored());
}

// The demo hides the cursor and waits for a key in raw mode; it ends by a
// key (a normal exit) or by a signal.
TEST(ScreenOnTerminal, EveryEndRestoresTheTerminal) {
  for (int sig : {0, SIGTERM, SIGINT, SIGHUP}) {
    PtyProgram p(BIN_SCREEN_DEMO, {"wait"});
    ASSERT_TRUE(p.wait_for_text("waiting"));
    ASSERT_TRUE(p.wait_for_raw_mode());
    EXPECT_FALSE(p.cursor_visible());
    if (sig == 0) {
      p.send("x");
    } else {
      p.kill(sig);
    }
    EXPECT_EQ(sig == 0 ? 0 : 128 + sig, p.wait_exit()) << sig;
    EXPECT_TRUE(p.termios_restored()) << sig;
    EXPECT_TRUE(p.colours_reset()) << sig;
    EXPECT_TRUE(p.cursor_visible()) << sig;
  }
}

// Ctrl-C at a terminal is the way out, as SIGINT; Ctrl-P still enters it as
// a character, and from a pipe the byte 3 is Ctrl-Break (Esc) as before.
TEST(ScreenOnTerminal, CtrlCEndsTheRunAsSigintButCtrlPEntersIt) {
  PtyProgram p(BIN_SCREEN_DEMO, {"form", "abc"});
  ASSERT_TRUE(p.wait_for_text_at(31, 3, "abc"));
  ASSERT_TRUE(p.send(std::string(keys::kRight) + "\x10\x03"));
  ASSERT_TRUE(p.wait_for_text_at(31, 3, "abcC")) << p.row_text(3);
  EXPECT_EQ(0x01, p.cell(34, 3).pc_attribute());  // a control character, in its attribute
  ASSERT_TRUE(p.send("\x03"));
  EXPECT_EQ(128 + SIGINT, p.wait_exit());
  EXPECT_TRUE(p.terminal_restored());

  testing_support::RunOptions o;
  o.input = "x\x03\r";
  testing_support::RunResult r = testing_support::run_program(BIN_SCREEN_DEMO, {"form", "abc"}, o);
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("value=[abc] escaped=1 yes=1"));
}

TEST(ScreenOnTerminal, RuntimeErrorReportRestoresFirst) {
  PtyProgram p(BIN_SCREEN_DEMO, {"runtime"});
  EXPECT_EQ(5, p.wait_exit());
  EXPECT_NE(std::string::npos, p.output().find("\x1b[?25hscreen_demo: Runtime error 5 at demo_write.\r\n"))
      << testing::PrintToString(p.output());
  EXPECT_TRUE(p.terminal_restored());
}

TEST(ScreenOnTerminal, RunsInTheGivenDirectoryClockAndEnvironment) {
  testing_support::TempDir dir;
  testing_support::PtyOptions o;
  o.cwd = dir.path();
  o.faketime = "2026-03-15 10:30:00";
  o.env = {"DEMO=hello", "TERM=xterm"};
  PtyProgram p(BIN_SCREEN_DEMO, {"env"}, o);
  ASSERT_EQ(0, p.wait_exit());
  EXPECT_EQ(dir.path(), p.row_text(1).substr(0, dir.path().size()));
  EXPECT_EQ("2026-03-15", p.row_text(2).substr(0, 10));
  EXPECT_EQ("hello", p.row_text(3).substr(0, 5));
}

TEST(ScreenFromPipe, DecodesKeysAndStopsAtTheEndOfInput) {
  testing_support::RunOptions o;
  o.input = "\x1b[D\x1b";
  testing_support::RunResult r = testing_support::run_program(BIN_SCREEN_DEMO, {"keys"}, o);
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.out.find("KEY 0 75"));
  EXPECT_NE(std::string::npos, r.out.find("KEY 27 0"));  // Esc as the last byte
  EXPECT_EQ("screen_demo: input ended while waiting for a key\n", r.err);

  o.input = "a\n";
  r = testing_support::run_program(BIN_SCREEN_DEMO, {"keys"}, o);
  EXPECT_EQ(0, r.exit_code) << r.err;
}

}  // namespace
