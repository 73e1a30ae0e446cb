#include "terminal/form_keys.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "terminal/field_editor.h"
#include "testing/key_list.h"

namespace terminal {
namespace {

using testing_support::KeyList;

// Ctrl-L and a window change never reach the form; F1 shows the help over
// the form, and the next key (F1 too) puts the form back as it was.
TEST(FormKeys, RepaintKeysAreTakenAndHelpComesAndGoes) {
  Screen screen(nullptr);
  screen.write_at(3, 12, "Field", 0x1E);
  screen.move_cursor(7, 12);
  Screen::Snapshot before = screen.snapshot();
  KeyList keys;
  for (Key k : {char_key(kCtrlL), kWindowChanged, char_key('a'), extended_key(kF1),
                extended_key(kF1), char_key('b')}) {
    keys.add(k);
  }
  FormKeys form(screen, keys, {"Enter  next field", "Esc    undo"});
  EXPECT_EQ(char_key('a'), form.read_key());
  EXPECT_EQ(char_key('b'), form.read_key());
  EXPECT_TRUE(keys.finished());
  for (int row = 1; row <= Screen::kRows; ++row) {
    EXPECT_EQ(before.cells.text(row), screen.row_text(row)) << "the form is back, row " << row;
  }
  EXPECT_EQ(0x1E, screen.cell(3, 12).attribute);
  EXPECT_EQ(7, screen.cursor_column());
  EXPECT_EQ(12, screen.cursor_row());
  EXPECT_EQ(Cursor::kNormal, screen.cursor());
}

// The help box as it stands while its key is awaited (the list's end stops it there).
TEST(FormKeys, TheHelpBoxHoldsTheLines) {
  Screen screen(nullptr);
  KeyList keys;
  FormKeys form(screen, keys, {"Enter  next field", "Esc    undo"});
  EXPECT_THROW(form.show_help(), std::runtime_error);
  EXPECT_NE(std::string::npos, screen.row_text(10).find(" Keys ")) << screen.row_text(10);
  EXPECT_EQ("Enter  next field", screen.row_text(11).substr(4, 17));
  EXPECT_EQ("Esc    undo", screen.row_text(12).substr(4, 11));
  EXPECT_NE(std::string::npos, screen.row_text(14).find("Press any key")) << screen.row_text(14);
  EXPECT_EQ(Cursor::kHidden, screen.cursor());
}

// F1 and "?" as the first key call the editor's help, and the field then is
// as on entry: a character still replaces the whole value.
TEST(EditFieldHelp, AfterHelpTheFirstCharacterStillReplacesTheValue) {
  struct Case {
    const char* typed;
    const char* want;
    int helps;
  };
  const Case kCases[] = {
      {"\x1bOPX\r", "X", 1},     // F1, then a character
      {"?X\r", "X", 1},          // "?" as the first key is help
      {"??\r", "Old", 2},        // and again
      {"\x1b[C?\r", "Old?", 0},  // after an edit key "?" is a character
      {"\x10?\r", "Old?", 0},    // ^P ? enters one
  };
  for (const Case& c : kCases) {
    Screen screen(nullptr);
    KeyList keys(c.typed);
    int helps = 0;
    std::string text = "Old";
    bool escaped = false;
    edit_field(screen, keys, {.column = 31, .row = 3, .maximum = 20}, "", {}, &escaped, &text,
               [&] { ++helps; });
    EXPECT_EQ(c.want, text) << c.typed;
    EXPECT_EQ(c.helps, helps) << c.typed;
  }
  // Without a help "?" is a character like any other.
  Screen screen(nullptr);
  KeyList keys("?X\r");
  std::string text = "Old";
  bool escaped = false;
  edit_field(screen, keys, {.column = 31, .row = 3, .maximum = 20}, "", {}, &escaped, &text);
  EXPECT_EQ("?X", text);
}

}  // namespace
}  // namespace terminal
