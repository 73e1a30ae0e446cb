#include "quorvine/install_mode.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "quorvine/test_support.h"
#include "terminal/screen.h"
#include "testing/key_list.h"

namespace quorvine {
namespace {

// Keys as a terminal sends them, one piece after another (a lone Esc in a
// piece of its own). When they run out the form stops where it stands, so
// that the screen of that moment can be read.
testing_support::KeyList keys_of(const std::vector<std::string>& pieces) {
  testing_support::KeyList keys;
  for (const std::string& piece : pieces) keys.type(piece);
  return keys;
}

struct FormRun {
  int code = -1;  // -1: stopped for want of keys
  int saves = 0;
  SettingsBlock saved;
  std::unique_ptr<terminal::Screen> cells = std::make_unique<terminal::Screen>(nullptr);
  std::unique_ptr<MemoryView> screen = std::make_unique<MemoryView>(cells.get());
};

// Runs the form on an in-memory screen.
FormRun run_form(const std::vector<std::string>& pieces, int save_result = 0,
                 SettingsBlock block = default_settings_block(), std::string_view notice = {}) {
  FormRun run;
  testing_support::KeyList keys = keys_of(pieces);
  try {
    platform::ExitCode code =
        install_mode(run.cells.get(), &block, &keys, [&run, save_result](const SettingsBlock& b) {
          ++run.saves;
          run.saved = b;
          return save_result;
        },
        notice);
    run.code = static_cast<int>(code);
  } catch (const std::runtime_error&) {  // no more keys
  }
  return run;
}

const std::string kUp = "\x1b[A";
const std::string kDown = "\x1b[B";
const std::string kEsc = "\x1b";

TEST(InstallForm, ShowsFrameLabelsAndValues) {
  FormRun run = run_form({});
  const ScreenView& t = *run.screen;
  EXPECT_EQ(
      "\xD5" + std::string(31, '\xCD') + "[ Install Mode ]" + std::string(31, '\xCD') + "\xB8",
      t.text(8));
  // The frame ends on row 24, the keys on its bottom line; row 25 is not used.
  EXPECT_EQ("\xD4\xCD\xCD\xCD[ Up Down select  Enter edit  Esc end: Y saves  Ctrl-C quit  F1 ? "
            "help ]\xCD\xCD\xCD\xBE",
            t.text(24));
  EXPECT_EQ(std::string(80, ' '), t.text(25));
  EXPECT_EQ("\xC3" + std::string(78, '\xC4') + "\xB4", t.text(22));
  EXPECT_EQ("\xB3", t.text(9, 1, 1));
  EXPECT_EQ("\xB3", t.text(23, 80, 80));
  EXPECT_EQ(std::string(78, ' '), t.text(9, 2, 79)) << "no notice";
  EXPECT_EQ(10, t.fg(1, 8));
  EXPECT_EQ(15, t.fg(33, 8));
  EXPECT_EQ("\xB3  BBS Details:    BBS Name:  Vardeloon Opus", t.text(10, 1, 44));
  EXPECT_EQ(14, t.fg(4, 10));
  EXPECT_EQ(11, t.fg(20, 10));
  EXPECT_EQ("           User to exclude:  Kelbo Urvind", t.text(11, 2, 42));
  EXPECT_EQ("  Disk:        Append file:  D:\\OPUS\\MISC\\EDTORIAL.BBS", t.text(13, 2, 55));
  EXPECT_EQ("     Location of USERS.DAT:  D:\\OPUS\\USER.DAT", t.text(14, 2, 46));
  EXPECT_EQ("     Output oANSI filename:  D:\\OPUS\\MISC\\TOP10.BBS", t.text(15, 2, 52));
  EXPECT_EQ("  Colours:           Header: 15", t.text(17, 2, 32));
  EXPECT_EQ("           Header underline: 12", t.text(18, 2, 32));
  EXPECT_EQ("                 Top caller: 10", t.text(21, 2, 32));
  EXPECT_EQ("               Top uploader: 10", t.text(17, 44, 74));
  EXPECT_EQ("Total calls/d.loads/u.loads: 9", t.text(20, 44, 73));
  EXPECT_EQ("    Press ENTER to continue: 14", t.text(21, 44, 74));
  EXPECT_EQ(15, t.fg(31, 17));
  // Field 1 is selected: white on blue, its caption on the status line.
  EXPECT_EQ(15, t.fg(31, 10));
  EXPECT_EQ(1, t.bg(31, 10));
  EXPECT_EQ(0, t.bg(31, 11));
  EXPECT_EQ("BBS name to use at top of report  ", t.text(23, 3, 36));
  EXPECT_EQ(2, t.fg(3, 23));
  EXPECT_FALSE(t.cursor_visible());
}

TEST(InstallForm, ArrowsAndTheirLettersMoveTheSelection) {
  const struct {
    std::vector<std::string> keys;
    int selected;
    const char* caption;
  } kCases[] = {
      {{kDown + kDown}, 3, "File to show at end of report     "},
      {{"PP"}, 3, "File to show at end of report     "},
      {{kUp}, 1, "BBS name to use at top of report  "},
      {{"PPPPH" + kUp}, 3, "File to show at end of report     "},
      {{std::string(40, 'P')}, 15, "Colour of final prompt            "},
      {{std::string(40, 'P') + "xq\t"}, 15, "Colour of final prompt            "},
  };
  const int kRows[] = {0, 10, 11, 13, 14, 15, 17, 18, 19, 20, 21, 17, 18, 19, 20, 21};
  for (const auto& c : kCases) {
    FormRun run = run_form(c.keys);
    const ScreenView& t = *run.screen;
    EXPECT_EQ(c.caption, t.text(23, 3, 36)) << c.keys[0];
    for (int n = 1; n <= 15; ++n) {
      int column = n <= 10 ? 31 : 73;
      EXPECT_EQ(n == c.selected ? 1 : 0, t.bg(column, kRows[n])) << c.keys[0] << " field " << n;
    }
  }
}

TEST(InstallForm, EditsAndSavesOnYes) {
  std::string keys;
  keys += "\r" + std::string(60, 'x') + "\r";   // bbs_name: cut to 45
  keys += "P\rsysop\bP name\r";                 // excluded_user as typed, Backspace
  keys += "P\r\r";                              // append_file emptied
  keys += "P\rd:\\opus\\user.dat\r";            // user_file upper-cased
  keys += "PP\r-1\r";                           // colour_header
  keys += "P\r\r";                              // colour_underline: no number, kept
  keys += "P\rabc\r";                           // colour_box: not a number, kept
  keys += "P\r" + kUp + "271\r";                // colour_titles; an arrow takes no part
  keys += std::string(10, 'P') + "\r-32768\r";  // colour_final_prompt
  FormRun run = run_form({keys, kEsc, "qY"});   // Esc, a stray key, then yes
  EXPECT_EQ(0, run.code);
  ASSERT_EQ(1, run.saves);
  const SettingsBlock& b = run.saved;
  EXPECT_EQ(std::string(45, 'x'), b.text(kBbsName));
  EXPECT_EQ("sysoP name", b.text(kExcludedUser));
  EXPECT_EQ("", b.text(kAppendFile));
  EXPECT_EQ("D:\\OPUS\\USER.DAT", b.text(kUserFile));
  EXPECT_EQ("D:\\OPUS\\MISC\\TOP10.BBS", b.text(kOutputFile));
  EXPECT_EQ(-1, b.number(kColourHeader));
  EXPECT_EQ(12, b.number(kColourUnderline));
  EXPECT_EQ(3, b.number(kColourBox));
  EXPECT_EQ(271, b.number(kColourTitles));
  EXPECT_EQ(-32768, b.number(kColourFinalPrompt));
  // The last screen: rows 8 to 24 cleared, the cursor at column 1, row 23.
  const ScreenView& t = *run.screen;
  for (int row = 8; row <= 25; ++row) EXPECT_EQ(std::string(80, ' '), t.text(row)) << row;
  EXPECT_EQ(std::string(80, '\xB2'), t.text(1));
  EXPECT_EQ(23, t.cursor_row());
  EXPECT_EQ(1, t.cursor_column());
  EXPECT_TRUE(t.cursor_visible());
}

TEST(InstallForm, EditingShowsABlueInputFieldAndTheBlockCursor) {
  FormRun run = run_form({"PPP\rd:\\x"});
  const ScreenView& t = *run.screen;
  EXPECT_EQ("d:\\x" + std::string(41, ' '), t.text(14, 31, 75));
  EXPECT_EQ(1, t.bg(31, 14));
  EXPECT_EQ(1, t.bg(75, 14));
  EXPECT_EQ(14, t.cursor_row());
  EXPECT_EQ(35, t.cursor_column());
  EXPECT_TRUE(t.cursor_visible());

  run = run_form({"PPP\rd:\\x\r"});  // after Enter: upper-cased, shown selected
  EXPECT_EQ("D:\\X" + std::string(41, ' '), run.screen->text(14, 31, 75));
  EXPECT_EQ(1, run.screen->bg(31, 14));
  EXPECT_EQ(0, run.screen->bg(35, 14));
  EXPECT_FALSE(run.screen->cursor_visible());
}

TEST(InstallForm, NoDropsTheChangesAndAFailedSaveEndsWithItsMessage) {
  FormRun run = run_form({"\rChanged\r", kEsc, "n"});
  EXPECT_EQ(0, run.code);
  EXPECT_EQ(0, run.saves);

  run = run_form({kEsc, "y"}, 5);
  EXPECT_EQ(1, run.code);
  EXPECT_EQ(1, run.saves);
  const ScreenView& t = *run.screen;
  EXPECT_EQ("Error writing to Executable.", t.text(8, 1, 28));
  EXPECT_EQ(12, t.fg(1, 8));
  EXPECT_EQ(7, t.bg(1, 8));
  EXPECT_EQ(" Save changes to EXE? (Y/N)" + std::string(51, ' '), t.text(23, 2, 79));
  EXPECT_EQ(1, t.fg(3, 23));
  EXPECT_EQ(7, t.bg(79, 23));
  EXPECT_EQ("\xB3", t.text(23, 80, 80)) << "the question stays inside the frame";
}

// Why a save cannot succeed stands on the form from the start; the form is
// still used as ever.
TEST(InstallForm, ANoticeStandsAboveTheFieldsFromTheStart) {
  std::string notice = "Changes cannot be saved: Permission denied - /srv/" + std::string(60, 'x');
  FormRun run = run_form({"P"}, 0, default_settings_block(), notice);
  const ScreenView& t = *run.screen;
  EXPECT_EQ(notice.substr(0, 78), t.text(9, 2, 79));
  EXPECT_EQ(12, t.fg(2, 9));
  EXPECT_EQ("\xB3", t.text(9, 80, 80)) << "cut to the frame";
  EXPECT_EQ("User to exclude from report       ", t.text(23, 3, 36));
}

// F1 or "?" shows the keys over the form; the next key brings the form back
// as it was, and is not taken for the form.
TEST(InstallForm, HelpComesAndGoes) {
  for (const char* help : {"?", "\x1bOP"}) {
    FormRun shown = run_form({"P", help});  // the keys end while the help stands
    std::string screen;
    for (int row = 1; row <= 24; ++row) screen += shown.screen->text(row) + "\n";
    EXPECT_NE(std::string::npos, screen.find(" Keys ")) << screen;
    EXPECT_NE(std::string::npos, screen.find("Y saves the settings into this program file"));

    FormRun back = run_form({"P", help, "P"});
    FormRun plain = run_form({"P"});
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(plain.screen->text(row), back.screen->text(row)) << row;
    }
    EXPECT_EQ(1, back.screen->bg(31, 11)) << "the help's key does not move the selection";
  }
}

TEST(ParseNumber, TakesSigned16BitDecimalsOnly) {
  const struct {
    const char* line;
    int want;
  } kGood[] = {{"0", 0},   {"15", 15},       {" 27 ", 27},       {"-1", -1},
               {"+7", 7},  {"32767", 32767}, {"-32768", -32768}, {"007", 7},
               {"1 2", 1}, {" -5 x", -5}};  // the rest of the line is dropped
  for (const auto& c : kGood) EXPECT_EQ(c.want, parse_number(c.line).value_or(-99)) << c.line;
  for (const char* bad : {"", "   ", "-", "1a", "a1", "32768", "-32769", "999999", "12x 3"}) {
    EXPECT_FALSE(parse_number(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace quorvine
