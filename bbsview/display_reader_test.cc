/*
 * Runs short display files through the decoder and the interpreter together and checks the grid
 * and the commands that come out. render() does the reading for the tests, which then look at row
 * texts, cell attributes, and the name and plain flag of each command. Most tests are tables of
 * cases whose name is printed on failure. They cover colours, cursor movement, the board's own
 * display habits, line wrap, markers, pauses and overlong arguments.
 */
#include "bbsview/display_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace bbsview {
namespace {

struct Rendered {
  ScreenGrid grid;
  std::vector<Command> commands;
};

Rendered render(std::string_view bytes) {
  Rendered r;
  r.commands = read_display_file(bytes, &r.grid);
  return r;
}

// The guillemets that frame a marker, in code page 437.
std::string marker(std::string_view name) { return "\xAE" + std::string(name) + "\xAF"; }

TEST(DisplayReader, ColourCommandsSetTheAttributeOfWhatFollows) {
  struct Case {
    const char* name;
    std::string bytes;
    uint8_t attribute;  // of the "x" after the command
  };
  // The attribute byte holds blink in bit 7, the background in bits 4 to 6 and the foreground in
  // bits 0 to 3. Blink on therefore turns 0x0c into 0x8c, and 1;31;44 gives bright red 0x0c on
  // blue 0x10, together 0x1c. A 16 before the attribute escapes it and keeps the low 7 bits, so
  // 0x8f becomes 0x0f. The length of 5 given to one string counts its bytes 16, 01, 10, 10 and x.
  const Case kCases[] = {
      {"colour",
       "\x16\x01\x1e"
       "x",
       0x1e},
      {"colour with blink bit",
       "\x16\x01\x8c"
       "x",
       0x8c},
      {"escaped attribute, low 7 bits", "\x16\x01\x10\x8fx", 0x0f},
      {"escaped 16 itself", std::string("\x16\x01\x10\x10x", 5), 0x10},
      {"blink on", "\x16\x01\x0c\x16\x02x", 0x8c},
      {"clear screen leaves the board's cyan", "\x16\x01\x1e\x0cx", 0x03},
      {"ANSI bright red on blue", "\x1b[1;31;44mx", 0x1c},
      {"ANSI blink green", "\x1b[5;32mx", 0x82},
      {"ANSI bright 90-97", "\x1b[96mx", 0x0b},
      {"ANSI reset", "\x16\x01\x1e\x1b[0mx", kDefaultAttribute},
  };
  for (const Case& c : kCases) {
    Rendered r = render(c.bytes);
    // An "x" alone on row 1 also proves that the colour command itself drew nothing.
    EXPECT_EQ("x", r.grid.text(1)) << c.name;
    EXPECT_EQ(c.attribute, r.grid.cell(1, 1).attribute) << c.name;
    for (const Command& cmd : r.commands) EXPECT_TRUE(cmd.plain) << c.name << ": " << cmd.name;
  }
}

TEST(DisplayReader, TextLinesRepeatsAndCursorCommands) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
  };
  // In the AVATAR case the cursor stands at row 2, column 2 after "d". Up and left bring it to row
  // 1, column 1, where Y replaces a; down and right then bring it to row 2, column 3 for Z. In the
  // ANSI moves X lands on column 2, Y on column 5, and one step back lets Z replace Y.
  const Case kCases[] = {
      {"CR LF ends a line, CR alone shows nothing", "ab\r\ncd\re", {"ab", "cde"}},
      {"26 is no end of file",
       "a\x1a"
       "b",
       {"ab"}},
      {"repeat", "\x19-\x05|", {"-----|"}},
      {"AVATAR repeated pattern",
       "\x16\x19\x02"
       "ab\x03!",
       {"ababab!"}},
      {"cursor placement, row then column", "abc\x16\x08\x01\x02X", {"aXc"}},
      {"AVATAR left, up, right, down",
       "abc\r\nd\x16\x03\x16\x05Y\x16\x04\x16\x06Z",
       {"Ybc", "d Z"}},
      {"clear to end of line", "abcdef\x16\x08\x01\x03\x16\x07", {"ab"}},
      {"clear screen", "old\x0cnew", {"new"}},
      {"ANSI moves", "abc\x1b[1;2HX\x1b[2CY\x1b[1DZ", {"aXc Z"}},
      {"ANSI clear screen and line", "old\x1b[2Jabc\x1b[2DK\x1b[K", {"aK"}},
      {"tab to the board's next stop", "a\tb", {"a       b"}},
      {"backspace", "ab\x08X", {"aX"}},
  };
  for (const Case& c : kCases) {
    Rendered r = render(c.bytes);
    // Compares the number of rows first, so an extra row fails the case even when the expected
    // rows all match.
    ASSERT_EQ(c.rows.size(), r.grid.rows().size()) << c.name;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(c.rows[i], r.grid.text(static_cast<int>(i) + 1)) << c.name;
    }
  }
}

// Where the board's display does what a plain reading of the bytes would
// not: each case as the board shows it (read from its display code).
TEST(DisplayReader, ShowsWhatTheBoardsDisplayShows) {
  // 24 bytes, the longest pattern the board keeps for a repeat; the cases below add a 25th and a
  // 26th byte to it.
  const std::string kPattern24 = "abcdefghijklmnopqrstuvwx";
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
    int column;         // of the cell whose attribute is checked, on the last row
    uint8_t attribute;  // 0: not checked
  };
  // The board sends the terminal only the difference from the colour it believes is set, and an
  // ANSI sequence in the text changes the terminal without its knowledge. From 0x69 to 0x0d both
  // are bright, so bright is not sent again after ESC[m has dropped it, and 0x05 shows. From 0x07
  // to 0x02 neither is bright, so the bright from ESC[1m stays and 0x0a shows. Literals are split
  // where the next letter is a hex digit: "\x0c" "B" would otherwise be read as one escape.
  const Case kCases[] = {
      {"clear screen leaves cyan", "\x16\x01\x1e\x0c" "B", {"B"}, 1, 0x03},
      {"clear to end of screen clears the rows below, not the cursor's",
       "ab\r\ncd\r\nef\x16\x08\x01\x02\x16\x0f" "X",
       {"aX"}, 0, 0},
      {"a cleared area's colour stays",
       "\x16\x0c\x1e\x02\x05" "x",
       {marker("AVATAR clear area") + "x"}, 20, 0x1e},
      {"a filled area's colour stays",
       "\x16\x0d\x4f" "x\x02\x03" "y",
       {marker("AVATAR fill area") + "y"}, 19, 0x4f},
      {"insert mode swallows the next byte", "ab\x16\x09" "ABCDEFG", {"abBCDEFG"}, 0, 0},
      {"delete character swallows the next byte", "ab\x16\x0e" "ABC", {"abBC"}, 0, 0},
      {"the next byte in the AVATAR state can be a command", "\x16\x09\x07" "ab", {"ab"}, 0, 0},
      {"scroll parameters make a colour change",
       "\x16\x0a\x01\x1e" "abc",
       {marker("AVATAR scroll area") + "abc"}, 21, 0x1e},
      {"scroll parameters make a repeated pattern",
       "\x16\x0b\x19\x02xy\x03!",
       {marker("AVATAR scroll area") + "xyxyxy!"}, 0, 0},
      {"after ESC[m only the change is sent: 0x69 to 0x0D shows 5",
       "\x16\x01\x69\x1b[mX\x16\x01\x0d" "A", {"XA"}, 2, 0x05},
      {"after ESC[1m: 0x07 to 0x02 shows 10",
       "\x16\x01\x07\x1b[1mX\x16\x01\x02" "A", {"XA"}, 2, 0x0a},
      {"bright going off resets: the colour shown is the one named",
       "\x16\x01\x0f\x1b[31mX\x16\x01\x02" "A", {"XA"}, 2, 0x02},
      {"a colour already believed set sends nothing",
       "\x1b[31m\x16\x01\x07" "A", {"A"}, 1, 0x04},
      {"a pattern of 25 bytes: 24 kept, the 25th the count, the count shown",
       "\x16\x19\x19" + kPattern24 + "\x02" "Z",
       {kPattern24 + kPattern24 + "Z"}, 0, 0},
      {"a pattern of 26 bytes: the 26th and the count shown as they are",
       "\x16\x19\x1a" + kPattern24 + "\x01!#\x16\x01\x1e" "z",
       {kPattern24 + "!#z"}, 27, 0x1e},
      {"a repeat cut off by the end shows its character once", "ab\x19x", {"abx"}, 0, 0},
  };
  for (const Case& c : kCases) {
    Rendered r = render(c.bytes);
    ASSERT_EQ(c.rows.size(), r.grid.rows().size()) << c.name;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(c.rows[i], r.grid.text(static_cast<int>(i) + 1)) << c.name;
    }
    if (c.attribute != 0) {
      // Columns behind a marker count its frame: "AVATAR clear area" is 17 characters plus 2
      // guillemets, so the x after it stands in column 20.
      EXPECT_EQ(c.attribute, r.grid.cell(c.column, static_cast<int>(c.rows.size())).attribute)
          << c.name;
    }
  }
}

TEST(DisplayReader, LongLineWrapsAtColumn80) {
  // The wrap has to wait for an 81st character. If it came with the 80th, the CR LF behind the a's
  // would leave an empty row 2.
  Rendered r = render(std::string(80, 'a') + "\r\n" + std::string(85, 'b') + "\r\nc");
  EXPECT_EQ(std::string(80, 'a'), r.grid.text(1));  // exactly 80 takes one line
  EXPECT_EQ(std::string(80, 'b'), r.grid.text(2));
  EXPECT_EQ("bbbbb", r.grid.text(3));
  EXPECT_EQ("c", r.grid.text(4));
}

TEST(DisplayReader, BoardCommandsBecomeMarkers) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;  // row 1
    std::string command;
  };
  // Each case must give exactly one command, and not a plain one. What ends an argument is eaten
  // with it: the space after NEWS.BBS and the CR LF after ABC do not show. A privilege test takes
  // just two bytes, so ":x" stays as text. The last case shows the byte's own glyph in place of a
  // marker, yet still reports a command.
  const Case kCases[] = {
      {"data code hang up",
       "a\x06\x0e"
       "b",
       "a" + marker("hangup") + "b", "hangup"},
      {"data code user name", "\x06\x02", marker("name"), "name"},
      {"unknown data code", "\x06\x63", marker("data code 99"), "data code 99"},
      {"privilege test", "\x10QA:x", marker("privilege test QA") + ":x", "privilege test QA"},
      {"board command", "\x17\x03", marker("sys_name"), "sys_name"},
      {"board command with a word", "\x17iNEWS.BBS rest", marker("ifexist NEWS.BBS") + "rest",
       "ifexist NEWS.BBS"},
      {"More? prompt", "\x04", marker("more"), "more"},
      {"questionnaire",
       "\x0fR"
       "ABC\r\nx",
       marker("menu ABC") + "x", "menu ABC"},
      {"unknown ANSI", "\x1b[6n!", marker("ESC [6n") + "!", "ESC [6n"},
      {"lone ESC", "\x1bx", marker("ESC") + "x", "ESC"},
      {"control byte as its glyph", "\x0e", "\x0e", "control byte 14"},
  };
  for (const Case& c : kCases) {
    Rendered r = render(c.bytes);
    EXPECT_EQ(c.shown, r.grid.text(1)) << c.name;
    ASSERT_EQ(1u, r.commands.size()) << c.name;
    EXPECT_EQ(c.command, r.commands[0].name) << c.name;
    EXPECT_FALSE(r.commands[0].plain) << c.name;
  }
  Rendered shown = render("\x06\x0e");
  EXPECT_TRUE(shown.grid.cell(1, 1).marker);
  EXPECT_EQ(kMarkerAttribute, shown.grid.cell(1, 1).attribute);
}

TEST(DisplayReader, SettingsOfTheBoardShowNothing) {
  Rendered r = render(
      "\x02\x03\x05\x0b"
      "ab");
  EXPECT_EQ("ab", r.grid.text(1));
  // One command for each of the four bytes, though none of them leaves a trace on the grid.
  ASSERT_EQ(4u, r.commands.size());
  for (const Command& c : r.commands) EXPECT_TRUE(c.plain) << c.name;
}

TEST(DisplayReader, EnterPauseIsAMarkerLineAndOnlyTheClosingOneIsPlain) {
  Rendered closing = render("list\x01\r\n");
  EXPECT_EQ("list", closing.grid.text(1));
  EXPECT_EQ(marker("press Enter"), closing.grid.text(2));
  ASSERT_EQ(1u, closing.commands.size());
  EXPECT_TRUE(closing.commands[0].plain);

  // Only a jump to another file and a line end follow this pause, and it still counts as closing.
  // The box takes row 1 and the pause row 2, which puts the display marker on row 3.
  Rendered report = render("box\r\n\x01\x0fSMISC\\EDTORIAL.BBS\r\n");
  for (const Command& c : report.commands) EXPECT_TRUE(c.plain) << c.name;
  EXPECT_EQ(marker("display MISC\\EDTORIAL.BBS"), report.grid.text(3));

  Rendered middle = render("a\x01\r\nb");
  EXPECT_EQ("b", middle.grid.text(3));  // the line end after the pause is eaten
  EXPECT_FALSE(middle.commands[0].plain);
}

TEST(DisplayReader, QuitAndAnotherFileEndWhatTheCallerSees) {
  EXPECT_EQ("a" + marker("quit"), render("a\x0fQ"
                                         "b")
                                      .grid.text(1));
  // The space ends the file name. The b behind it never reaches the grid, but it is enough to make
  // the command not plain.
  Rendered shown = render("a\x0fSNEXT b");
  EXPECT_EQ("a" + marker("display NEXT"), shown.grid.text(1));
  EXPECT_FALSE(shown.commands[0].plain);  // text follows it
}

TEST(DisplayReader, ALongArgumentIsShownUpToItsLimitAndReadPast) {
  const std::string kLong(100000, 'x');
  // The third form puts repeats inside the file name, each standing for 255 x's, so the limit has
  // to hold for expanded bytes as well as for those read one by one.
  for (std::string bytes : {"\x0f" "C" + kLong + "\nz", "\x0fS" + kLong + " z",
                            "\x0fS\x19x\xff\x19x\xff" + kLong + " z"}) {
    Rendered r = render(bytes);
    ASSERT_EQ(1u, r.commands.size());
    const std::string& name = r.commands[0].name;
    EXPECT_TRUE(name.ends_with(" " + std::string(kArgumentLimit, 'x'))) << name.size();
    // The z belongs to the text after the argument; finding it here would mean that reading past
    // the limit had run on into the name.
    EXPECT_EQ(std::string::npos, name.find("xxz"));
  }
  Rendered shown = render("\x0f" "C" + kLong + "\nz");
  ASSERT_EQ(4u, shown.grid.rows().size());  // the marker's 3 rows and a bit
  EXPECT_TRUE(shown.grid.text(4).ends_with("x\xAFz"));
}

TEST(DisplayReader, LineAndColumnOfAnOffset) {
  EXPECT_EQ(std::make_pair(1, 1), line_and_column("ab\r\ncd", 0));
  EXPECT_EQ(std::make_pair(2, 2), line_and_column("ab\r\ncd", 5));
}

}  // namespace
}  // namespace bbsview
