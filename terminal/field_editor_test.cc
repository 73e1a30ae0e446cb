/*
 * Runs edit_field, ask_yes_no and read_line on scripted terminal bytes and in-memory screens, then
 * checks the value returned, the cells drawn and the cursor. Table cases go through edit(), which
 * turns one start value and one key string into a result and requires the whole string to be used
 * up. Where the cursor matters, WatchedKeys sits between the code under test and the key list and
 * notes the cursor's column and shape just before a key is read. Columns and rows on a Screen
 * count from 1, whereas the substr() offsets into row_text() count from 0.
 */
#include "terminal/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/key_list.h"
#include "testing/text_row.h"

namespace terminal {
namespace {

using testing_support::KeyList;

struct Edited {
  std::string text;
  bool escaped = false;
};

constexpr FieldStyle kStyle{.prompt = 1, .value = 30, .control = 1};

// Edits `start` in a field of `maximum` at column 31, row 3 with the keys a
// terminal sends as `typed`.
Edited edit(const std::string& start, const std::string& typed, int maximum = 20,
            Screen* screen = nullptr) {
  Screen own(nullptr);
  KeyList keys(typed);
  Edited e{start, false};
  edit_field(screen ? *screen : own, keys, {.column = 31, .row = 3, .maximum = maximum}, "", kStyle,
             &e.escaped, &e.text);
  // A key string must be used up exactly: keys left over mean that the editor returned too early,
  // even if the text happens to match.
  EXPECT_TRUE(keys.finished()) << "keys left over: " << testing::PrintToString(typed);
  return e;
}

TEST(EditField, EditsWithEveryKeyOfTheTable) {
  // Each row is the value on entry, the bytes typed and the value wanted. Traced: Ctrl-Left in
  // "one two" moves the cursor from behind the text to the "t", so X gives "one Xtwo"; three Lefts
  // and ^T there delete "two" and leave "one ", whose blank is then trimmed. One literal is split
  // after \x11 because a following D would be read as another hex digit of the escape.
  const testing_support::TextRow<3> kCases[] = {
      // The first key: a character replaces the value, anything else keeps it.
      {"Old Name", "X\r", "X"},
      {"Old", "\x1b[CX\r", "OldX"},
      {"abc", "\x1bOPX\r", "X"},  // F1 does not count as the first key
      {"abc", "\r", "abc"},
      // Cursor moves.
      {"abc", "\x1b[D\x1b[DX\r", "aXbc"},
      {"abc", "\x13\x13X\r", "aXbc"},
      {"abc", "\x1b[H\x1b[C\x1b[C\x1b[C\x1b[CX\r", "abcX"},  // Right stops behind the text
      {"abc", "\x1b[H\x04X\r", "aXbc"},
      {"abc", "\x1b[HX\r", "Xabc"},
      {"abc", "\x11sX\r", "Xabc"},
      {"abc", "\x11\x13X\r", "Xabc"},
      {"abc", "\x1b[H\x1b[FX\r", "abcX"},
      {"abc",
       "\x1b[H\x11"
       "DX\r",
       "abcX"},
      {"one two", "\x1b[1;5DX\r", "one Xtwo"},
      {"one two", "\x01\x01X\r", "Xone two"},
      {"one two", "\x1b[H\x1b[1;5CX\r", "one Xtwo"},
      {"E:\\MAX\\", "\x1b[H\x06X\r", "E:\\XMAX\\"},
      // Deleting.
      {"abc", "\x7f\r", "ab"},
      {"abc", "\x08\x08\r", "a"},
      {"abc", "\x1b[H\x7f\r", "abc"},
      {"abc", "\x1b[H\x1b[3~\r", "bc"},
      {"abc", "\x1b[H\x07\x07\r", "c"},
      {"abc", "\x1b[3~\r", "abc"},
      {"one two three", "\x1b[H\x14\r", "two three"},
      {"one two", "\x1b[D\x1b[D\x1b[D\x14\r", "one"},
      {"abcdef", "\x1b[H\x1b[C\x1b[C\x1b[1;5F\r", "ab"},
      {"abcdef", "\x1b[H\x1b[C\x11y\r", "a"},
      {"abcdef", "\x1b[D\x1b[D\x1b[1;5H\r", "ef"},
      {"abc", "\x19\r", ""},
      {"abc", "\x18Z\r", "Z"},
      // Restoring the value on entry.
      {"abc", "\x1b[D\x7f\x7f\x12X\r", "abcX"},
      {"abc", "\x7f\x11lX\r", "abcX"},
      // Overtype.
      {"abc", "\x1b[H\x1b[2~XY\r", "XYc"},
      {"ab", "\x1b[H\x1b[2~WXYZ\r", "WXYZ"},
      {"abc", "\x1b[H\x1b[2~\x1b[2~X\r", "Xabc"},
      // Characters: ^P takes a control character, others are ignored.
      {"", "\x10\x01\r", "\x01"},
      {"", "\x10\r\r", "\r"},
      {"", "a\x02\x0e\x1b[6~\x1b[15~b\r", "ab"},
      {"", "\xC3\xB6\r", "\x94"},  // ö, as code page 437
      // Blanks around the result are dropped.
      {"", "  a b  \r", "a b"},
  };
  for (const auto& [start, typed, want] : kCases) {
    Edited e = edit(start, typed);
    EXPECT_EQ(want, e.text) << "start " << testing::PrintToString(start) << ", keys "
                            << testing::PrintToString(typed);
    EXPECT_FALSE(e.escaped) << testing::PrintToString(typed);
  }
}

TEST(EditField, KeepsWithinTheMaximum) {
  // The field is full after "e", so f, g and h are dropped and Enter still ends the edit.
  EXPECT_EQ("abcde", edit("", "abcdefgh\r", 5).text);
  EXPECT_EQ("abcde", edit("abcde", "\x1b[HX\r", 5).text);         // full: no insert
  EXPECT_EQ("Xbcde", edit("abcde", "\x1b[H\x1b[2~X\r", 5).text);  // overtype still works
  EXPECT_EQ("abc", edit("abcdefgh", "\r", 3).text);               // cut on entry
  // The maximum of 300 is itself lowered to 254, so the value is cut to that length and not to the
  // one asked for.
  EXPECT_EQ(std::string(254, 'x'), edit(std::string(300, 'x'), "\r", 300).text);
}

TEST(EditField, EscapeGivesBackTheValueOnEntry) {
  struct Case {
    const char* start;
    const char* typed;
    int maximum;
    const char* want;
  };
  // Esc undoes the edit but not the clean-up of the entry value: "abcdefgh" comes back cut to 5
  // characters, and "  x  " comes back without its blanks.
  const Case kCases[] = {
      {"abc", "xyz\x1b", 10, "abc"},
      {"abc", "\x7f\x03", 10, "abc"},  // Ctrl-Break (Ctrl-C) as Esc
      {"abcdefgh", "\x1b", 5, "abcde"},
      {"  x  ", "\x1b", 10, "x"},
  };
  for (const Case& c : kCases) {
    Edited e = edit(c.start, c.typed, c.maximum);
    EXPECT_EQ(c.want, e.text) << testing::PrintToString(c.typed);
    EXPECT_TRUE(e.escaped) << testing::PrintToString(c.typed);
  }
}

TEST(EditField, ShowsTheFieldAndControlCharacters) {
  Screen s(nullptr);
  // With a maximum of 5 the field covers 6 cells, columns 31 to 36. The "#" in column 37 is the
  // neighbour that drawing the field must leave alone.
  s.write_at(37, 3, "#", 7);
  // End as the first key keeps the "a". ^P then enters a character of code 1, shown as "A" because
  // 1 + 64 = 65. The literal is split so that the "b" does not become part of the hex escape.
  edit("a",
       "\x1b[F\x10\x01"
       "b\r",
       5, &s);
  EXPECT_EQ("aAb   #", s.row_text(3).substr(30, 7));
  EXPECT_EQ(30, s.cell(31, 3).attribute);
  EXPECT_EQ(1, s.cell(32, 3).attribute);  // the control character
  EXPECT_EQ(30, s.cell(33, 3).attribute);
  EXPECT_EQ(30, s.cell(36, 3).attribute);  // maximum + 1 cells
  EXPECT_EQ(7, s.cell(37, 3).attribute);

  Screen p(nullptr);
  KeyList keys("x\r");
  bool escaped = false;
  std::string text = "old";
  edit_field(p, keys, {.column = 3, .row = 3, .maximum = 5},
             "Name: ", {.prompt = 2, .value = 30, .control = 1}, &escaped, &text);
  // The prompt takes 6 cells from column 3, so the value starts in column 9. The "x" has replaced
  // "old", and blanks fill the other 5 of its 6 cells.
  EXPECT_EQ("Name: x     ", p.row_text(3).substr(2, 12));
  EXPECT_EQ(2, p.cell(3, 3).attribute);
  EXPECT_EQ(30, p.cell(9, 3).attribute);
}

// Keys from a list that note where the cursor stands at each read.
class WatchedKeys : public KeySource {
 public:
  // Keeps a reference to the screen, which must be the one the code under test draws on and must
  // outlive this object.
  WatchedKeys(Screen& screen, const char* typed) : screen_(screen), keys_(typed) {}
  Key read_key() override {
    // Noted before the key is fetched, so an entry shows the state the previous key left behind.
    seen.push_back({screen_.cursor_column(), screen_.cursor()});
    return keys_.read_key();
  }
  bool key_ready() override { return keys_.key_ready(); }

  struct Seen {
    int column;
    Cursor cursor;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;

 private:
  Screen& screen_;
  KeyList keys_;
};

TEST(EditField, ShowsALargerCursorInInsertModeAndRestoresIt) {
  Screen s(nullptr);
  // Hidden beforehand, so that the last check can tell a restored cursor from one the editor left
  // in a shape of its own.
  s.hide_cursor();
  WatchedKeys keys(s, "\x1b[D\x1b[2~\r");
  bool escaped = false;
  std::string text = "abc";
  edit_field(s, keys, {.column = 31, .row = 3, .maximum = 10}, "", kStyle, &escaped, &text);
  // Behind "abc" the cursor is in column 31 + 3 = 34, and Left takes it to 33. Ins switches to
  // overtype, which shows as the normal cursor by the time Enter is read.
  std::vector<WatchedKeys::Seen> want = {
      {34, Cursor::kBlock}, {33, Cursor::kBlock}, {33, Cursor::kNormal}};
  EXPECT_EQ(want, keys.seen);
  EXPECT_EQ(Cursor::kHidden, s.cursor());
}

TEST(AskYesNo, ShowsTheDefaultAndTakesYNOrEnter) {
  struct Case {
    char default_answer;
    const char* typed;
    bool want;
  };
  // Keys that are no answer, such as x, Esc and Up, leave the question open until Enter takes the
  // default. With a blank as the default, Enter is skipped as well.
  const Case kCases[] = {
      {'Y', "y", true},      {'Y', "Y", true},   {'Y', "n", false},
      {'Y', "N", false},     {'Y', "\r", true},  {'y', "\r", true},
      {'N', "\r", false},    {'n', "\r", false}, {'Y', "x\x1bq\x1b[A\r", true},
      {' ', "\r\rn", false}, {' ', "\ry", true},
  };
  for (const Case& c : kCases) {
    Screen s(nullptr);
    KeyList keys(c.typed);
    EXPECT_EQ(c.want, ask_yes_no(s, keys, 12, 16, "Save? ", 15, c.default_answer))
        << c.default_answer << " " << testing::PrintToString(c.typed);
    // Catches an answer taken too early: if the first Enter of "\r\rn" counted as no, the result
    // would still be right, but two keys would be left.
    EXPECT_TRUE(keys.finished()) << testing::PrintToString(c.typed);
  }
}

TEST(AskYesNo, WritesThePromptAndPlacesTheCursorBehindIt) {
  Screen s(nullptr);
  s.hide_cursor();
  const std::string prompt = "Are setup correct for saving or not (Y/n) ? ";
  WatchedKeys keys(s, "y");
  EXPECT_TRUE(ask_yes_no(s, keys, 12, 16, prompt, 15, 'Y'));
  // The prompt is 44 characters long and starts in column 12, so " [Y] " fills columns 56 to 60
  // and the cursor waits in 61. That cell is drawn in the question's attribute too, while 62 keeps
  // the screen's own.
  EXPECT_EQ(prompt + " [Y]  ", s.row_text(16).substr(11, 50));
  EXPECT_EQ(15, s.cell(61, 16).attribute);
  EXPECT_EQ(7, s.cell(62, 16).attribute);
  std::vector<WatchedKeys::Seen> want = {{61, Cursor::kNormal}};
  EXPECT_EQ(want, keys.seen);
  EXPECT_EQ(Cursor::kHidden, s.cursor());

  Screen plain(nullptr);
  KeyList more("y");
  ask_yes_no(plain, more, 1, 1, "Go? ", 15, '?');
  // A default that is neither Y nor N adds no bracketed letter. The bar makes the trailing blanks
  // visible in a failure message.
  EXPECT_EQ("Go?  |", plain.row_text(1).substr(0, 5) + "|");
}

TEST(ReadLine, EchoesAtTheCursorAndBackspaceDeletes) {
  Screen s(nullptr);
  s.set_background(1);
  s.set_text_colour(15);
  s.move_cursor(31, 10);
  // DEL removes the "b", the Up key between "c" and "d" is ignored, and "acd" remains. The split
  // keeps the "c" out of the hex escape.
  KeyList keys(
      "ab\x7f"
      "c\x1b[Ad\r");
  EXPECT_EQ("acd", read_line(s, keys));
  EXPECT_EQ("acd ", s.row_text(10).substr(30, 4));
  // Background 1 and text colour 15 combine to 1 * 16 + 15 = 0x1F.
  EXPECT_EQ(0x1F, s.cell(31, 10).attribute);
  EXPECT_EQ(34, s.cursor_column());
  KeyList more("abcdef\r");
  // The second read goes on from where the first left the cursor. It takes 3 characters and drops
  // d, e and f, but still reads up to Enter.
  EXPECT_EQ("abc", read_line(s, more, 3));
}

}  // namespace
}  // namespace terminal
