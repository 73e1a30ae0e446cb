#include "terminal/screen.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "terminal/ansi.h"

namespace terminal {
namespace {

TEST(SgrForAttribute, MapsPcColoursToTheAnsiColoursThatLookTheSame) {
  struct Case {
    uint8_t attribute;
    const char* want;
  };
  const Case kCases[] = {
      {0x07, "\x1b[0;37;40m"},    // light grey on black
      {0x01, "\x1b[0;34;40m"},    // blue
      {0x02, "\x1b[0;32;40m"},    // green
      {0x03, "\x1b[0;36;40m"},    // cyan
      {0x04, "\x1b[0;31;40m"},    // red
      {0x05, "\x1b[0;35;40m"},    // magenta
      {0x06, "\x1b[0;33;40m"},    // brown
      {0x08, "\x1b[0;90;40m"},    // dark grey
      {0x0B, "\x1b[0;96;40m"},    // light cyan
      {0x0C, "\x1b[0;91;40m"},    // light red
      {0x0E, "\x1b[0;93;40m"},    // yellow
      {0x0F, "\x1b[0;97;40m"},    // white
      {0x1E, "\x1b[0;93;44m"},    // yellow on blue
      {0x4F, "\x1b[0;97;41m"},    // white on red
      {0x71, "\x1b[0;34;47m"},    // blue on light grey
      {0x9E, "\x1b[0;5;93;44m"},  // blinking yellow on blue
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.want, ansi::sgr_for_attribute(c.attribute)) << int{c.attribute};
  }
}

TEST(Screen, WriteAtFillsCellsAndRunsOnIntoTheNextRow) {
  Screen s(nullptr);
  s.move_cursor(5, 5);
  s.write_at(79, 2, "abc", 0x1E);
  EXPECT_EQ('a', s.cell(79, 2).ch);
  EXPECT_EQ('b', s.cell(80, 2).ch);
  EXPECT_EQ('c', s.cell(1, 3).ch);
  EXPECT_EQ(0x1E, s.cell(1, 3).attribute);
  EXPECT_EQ(5, s.cursor_column());  // direct writes leave the cursor
  EXPECT_EQ(5, s.cursor_row());
  s.write_at(79, 25, "xyz", 7);  // the last cell ends the screen
  EXPECT_EQ('y', s.cell(80, 25).ch);
  EXPECT_EQ('c', s.cell(1, 3).ch);
}

TEST(Screen, DrawFrameCentresTheTitleAndLeavesTheInside) {
  Screen s(nullptr);
  s.write_at(30, 16, "keep", 0x1E);
  s.draw_frame(10, 15, 70, 17, 12, 14, " WARNING ");
  EXPECT_EQ("\xD5", std::string(1, static_cast<char>(s.cell(10, 15).ch)));
  EXPECT_EQ("\xB8", std::string(1, static_cast<char>(s.cell(70, 15).ch)));
  EXPECT_EQ("\xD4", std::string(1, static_cast<char>(s.cell(10, 17).ch)));
  EXPECT_EQ("\xBE", std::string(1, static_cast<char>(s.cell(70, 17).ch)));
  EXPECT_EQ(0xCD, s.cell(11, 17).ch);
  EXPECT_EQ(0xB3, s.cell(10, 16).ch);
  EXPECT_EQ(0xB3, s.cell(70, 16).ch);
  EXPECT_EQ(12, s.cell(10, 16).attribute);
  EXPECT_EQ(" WARNING ", s.row_text(15).substr(35, 9));  // from column 36
  EXPECT_EQ(14, s.cell(36, 15).attribute);
  EXPECT_EQ(12, s.cell(35, 15).attribute);
  EXPECT_EQ("keep", s.row_text(16).substr(29, 4));
  EXPECT_EQ(' ', s.cell(11, 16).ch);

  s.draw_frame(1, 1, 80, 25, 11, 14, " Setup ");
  EXPECT_EQ(" Setup ", s.row_text(1).substr(36, 7));  // from column 37
  s.draw_frame(1, 8, 80, 25, 10, 15, "[ Install Mode ]");
  EXPECT_EQ("[ Install Mode ]", s.row_text(8).substr(32, 16));  // from column 33
  s.draw_frame(1, 1, 6, 3, 11, 14, "a long title");
  EXPECT_EQ(
      "\xD5"
      "a lo"
      "\xB8",
      s.row_text(1).substr(0, 6));  // cut to the width - 2
}

TEST(Screen, StreamedWritesWrapAtColumn80AndScrollAtTheBottom) {
  Screen s(nullptr);
  s.set_background(1);
  s.set_text_colour(15);
  EXPECT_EQ(0x1F, s.text_attribute());
  s.write(std::string(82, '\xB2'));
  EXPECT_EQ(3, s.cursor_column());
  EXPECT_EQ(2, s.cursor_row());
  EXPECT_EQ(0x1F, s.cell(2, 2).attribute);
  s.write("ab\rc");
  EXPECT_EQ('c', s.cell(1, 2).ch);
  EXPECT_EQ('b', s.cell(4, 2).ch);
  s.write("\n");
  EXPECT_EQ(2, s.cursor_column());  // a line feed keeps the column
  EXPECT_EQ(3, s.cursor_row());

  s.set_text_colour(10);
  s.set_background(0);
  s.move_cursor(1, 25);
  s.write_line("bottom");
  EXPECT_EQ("bottom", s.row_text(24).substr(0, 6));
  EXPECT_EQ(std::string(80, ' '), s.row_text(25));
  EXPECT_EQ(0x0A, s.cell(1, 25).attribute);  // the new row takes the text colours
  EXPECT_EQ('c', s.cell(1, 1).ch);           // row 2 moved up to row 1
  EXPECT_EQ(0xB2, s.cell(2, 1).ch);
  EXPECT_EQ(0x1F, s.cell(2, 1).attribute);
  EXPECT_EQ(1, s.cursor_column());
  EXPECT_EQ(25, s.cursor_row());
}

TEST(Screen, ClearingUsesTheTextAttribute) {
  Screen s(nullptr);
  s.write_at(1, 3, "abc", 7);
  s.set_background(1);
  s.move_cursor(2, 3);
  s.clear_to_end_of_line();
  EXPECT_EQ('a', s.cell(1, 3).ch);
  EXPECT_EQ(' ', s.cell(2, 3).ch);
  EXPECT_EQ(0x17, s.cell(80, 3).attribute);
  s.set_background(0);
  s.clear();
  EXPECT_EQ(' ', s.cell(1, 3).ch);
  EXPECT_EQ(1, s.cursor_column());
  EXPECT_EQ(1, s.cursor_row());
}

// The bytes a screen sends, through a console on an in-memory file.
std::string sent(bool translate, void (*draw)(Screen&)) {
  int fd = memfd_create("screen", 0);
  {
    Console console(fd, translate);
    Screen s(&console);
    draw(s);
  }
  std::string bytes(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
  EXPECT_EQ(static_cast<ssize_t>(bytes.size()), pread(fd, bytes.data(), bytes.size(), 0));
  close(fd);
  return bytes;
}

// A setting's bytes in a streamed line: none moves the cursor or rings, and
// off UTF-8 no C1 byte (155 is an 8-bit CSI) reaches the terminal: it shows
// as its look-alike.
TEST(Screen, WrittenCharactersNeverAct) {
  auto draw = [](Screen& s) {
    s.write("\x9b");
    s.write_characters("a\r\x07\n");
  };
  EXPECT_EQ(
      "\x1b[1;1H\x1b[0;37;40mc\x1b[0m\x1b[1;2H"      // the CSI byte, a cent sign
      "\x1b[1;2H\x1b[0;37;40ma???\x1b[0m\x1b[1;6H",  // four cells, one row
      sent(false, draw));
  Screen s(nullptr);
  s.write_characters("\r\n\x08\x07");
  EXPECT_EQ("\r\n\x08\x07", s.row_text(1).substr(0, 4));
  EXPECT_EQ(5, s.cursor_column());
  EXPECT_EQ(1, s.cursor_row());
}

TEST(Screen, SendsGlyphsAndNeverAControlByte) {
  auto draw = [](Screen& s) { s.write_at(79, 2, "\xCD\x01\x1b", 0x0B); };
  EXPECT_EQ(
      "\x1b[2;79H\x1b[0;96;40m\xE2\x95\x90\xE2\x98\xBA"  // row 2: ═ ☺
      "\x1b[3;1H\xE2\x86\x90"                            // row 3 on its own: ←
      "\x1b[0m\x1b[1;1H",                                // colours reset, the cursor stays
      sent(true, draw));
  EXPECT_EQ("\x1b[2;79H\x1b[0;96;40m-?\x1b[3;1H?\x1b[0m\x1b[1;1H", sent(false, draw));
  auto cursor = [](Screen& s) {
    s.set_cursor(Cursor::kBlock);
    s.hide_cursor();
    s.show_cursor();
  };
  EXPECT_EQ("\x1b[1 q\x1b[?25h\x1b[1;1H\x1b[?25l\x1b[1;1H\x1b[3 q\x1b[?25h\x1b[1;1H",
            sent(true, cursor));
  auto clearing = [](Screen& s) {
    s.clear();
    s.move_cursor(3, 2);
    s.clear_to_end_of_line();
  };
  EXPECT_EQ(
      "\x1b[0;37;40m\x1b[2J\x1b[0m\x1b[1;1H"           // clear, the cursor home
      "\x1b[2;3H"                                      // move
      "\x1b[2;3H\x1b[0;37;40m\x1b[K\x1b[0m\x1b[2;3H",  // clear to the end of the row
      sent(true, clearing));
}

}  // namespace
}  // namespace terminal
