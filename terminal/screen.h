// The 80 x 25 PC text screen, drawn on an ANSI terminal. Text is code page
// 437 bytes; each cell has a PC text attribute (foreground in bits 0-3,
// background in bits 4-6, blink in bit 7). Every operation leaves the
// terminal showing what the screen holds, with the cursor where the screen
// says, and flushes. The screen also keeps its cells in memory, so a test can
// read them back; built with no console it draws nothing and serves as the
// fake screen of unit tests. Not thread-safe.
//
// Usage:
//   platform::start_program();           // the locale, exit hooks (process.h)
//   terminal::Console console;           // standard output
//   terminal::Screen screen(&console);
//   terminal::Keyboard keys;             // standard input (keyboard.h)
//   keys.start();                        // raw keys; restored on every end (terminal.h)
//   screen.enter_alternate_screen();
//   screen.clear();
//   screen.draw_frame(1, 1, 80, 25, 11, 14, " Setup ");
//   screen.write_at(3, 3, "Your name : ", 2);       // COLUMN, ROW, text, attribute
//   bool escaped = false;
//   std::string name;
//   terminal::edit_field(screen, keys, {.column = 31, .row = 3, .maximum = 35}, "",
//                        {.prompt = 1, .value = 30, .control = 1}, &escaped, &name);
//   if (keys.ended()) return platform::finish(terminal::run_end_for(keys.end()));
//   screen.leave_alternate_screen();
//   screen.set_text_colour(15); screen.set_background(1);   // streamed writes:
//   screen.move_cursor(1, 8);                        // COLUMN, ROW
//   screen.write("text that wraps at column 80");
//
// The screen draws with the console's verbs (console.h), so the console
// mode decides the bytes: off a terminal with no TERM its rows come as plain
// lines. Share the Console with the program's own console text (or flush it
// before screen operations) so that both reach the terminal in order.
// Between operations the terminal's colours are reset; the screen sets them
// again for each write.
//
// Argument order: every position is (column, row), counted from 1, as the
// PC's GotoXY had it; draw_frame takes (left, top, right, bottom).
#ifndef TERMINAL_SCREEN_H_
#define TERMINAL_SCREEN_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/cell_grid.h"
#include "terminal/console.h"

namespace terminal {

// The cursor as the PC showed it: hidden, the normal (underline) cursor, or
// the block cursor.
enum class Cursor { kHidden, kNormal, kBlock };

class Screen {
 public:
  static constexpr int kColumns = kScreenColumns;
  static constexpr int kRows = kScreenRows;
  // The rows a full-screen form uses: the PC screen less its 25th row, so
  // that a form fits the 80 x 24 an ordinary terminal opens with.
  static constexpr int kFormRows = 24;

  // What the screen holds at one moment, to put back after a box drawn over it.
  struct Snapshot {
    CellGrid cells;
    int column = 1;
    int row = 1;
    Cursor cursor = Cursor::kNormal;
    uint8_t text_attribute = 7;
  };

  // Draws on `console`; nullptr keeps the cells in memory only.
  explicit Screen(Console* console);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Direct writes: the text's bytes go into consecutive cells from (column,
  // row) on, in `attribute`; past column 80 they go on in the next row,
  // past the last cell they are dropped. The cursor does not move.
  void write_at(int column, int row, std::string_view text, uint8_t attribute);

  // Draws a box frame: corners 213 184 212 190, horizontals 205, verticals
  // 179, in `frame_attribute`; the cells inside are not touched. A title
  // that is not empty is cut to the width - 2 and written on the top line
  // from column left + (width - length) / 2 in `title_attribute`.
  void draw_frame(int left, int top, int right, int bottom, uint8_t frame_attribute,
                  uint8_t title_attribute, std::string_view title);

  // Blanks the whole screen in the text attribute; the cursor goes to (1, 1).
  void clear();
  // Blanks the cursor's row from the cursor to column 80 in the text attribute.
  void clear_to_end_of_line();

  // Places the cursor; a position outside the screen is ignored.
  void move_cursor(int column, int row);
  int cursor_column() const { return column_; }
  int cursor_row() const { return row_; }

  void set_cursor(Cursor cursor);
  Cursor cursor() const { return cursor_; }
  void hide_cursor() { set_cursor(Cursor::kHidden); }
  void show_cursor() { set_cursor(Cursor::kNormal); }

  // The text attribute of streamed writes and clearing (starts as 7).
  // set_text_colour takes 0-15, plus 128 for blink; set_background 0-7.
  void set_text_colour(int colour);
  void set_background(int colour);
  void set_text_attribute(uint8_t attribute) { text_attribute_ = attribute; }
  uint8_t text_attribute() const { return text_attribute_; }

  // Streamed writes at the cursor in the text attribute. The cursor moves
  // on; past column 80 it goes to column 1 of the next row, and past the
  // last row the screen scrolls up one row. CR goes to column 1, LF one row
  // down, BS one column left, BEL rings; other bytes are characters.
  void write(std::string_view text);
  // Writes `text`, then goes to column 1 of the next row.
  void write_line(std::string_view text = {});
  // As write, for text from a file or a setting: every byte is a character,
  // none moves the cursor or rings.
  void write_characters(std::string_view text);

  // What the screen shows. Outside the screen gives a blank in attribute 7.
  Cell cell(int column, int row) const;
  // Returns the 80 characters of `row`.
  std::string row_text(int row) const;

  // A form on the terminal's alternate screen: the shell's screen comes back
  // when leave_alternate_screen is called or the run ends, however it ends
  // (terminal.h). Only when the screen draws on standard output and that is
  // a terminal (returns true then); the bytes of the form itself are the
  // same either way.
  bool enter_alternate_screen();
  void leave_alternate_screen();

  // Returns an empty text when the terminal on standard output holds a form
  // (80 x kFormRows), or when standard output is no terminal; else "the
  // terminal is C x R, the form needs at least 80 x 24".
  static std::string terminal_too_small();

  // Draws the whole screen again from its cells, as for a terminal whose
  // window changed size or whose screen another program wrote over: the
  // rows the terminal shows, then the cursor. A terminal too small for a
  // form gets, instead, one line asking for a larger window (the cells stay,
  // for the repaint once it is larger).
  void repaint();

  Snapshot snapshot() const;
  // Puts back what `snapshot` held and draws it.
  void restore(const Snapshot& snapshot);

 private:
  bool on_standard_output() const;
  // Sends text, already made safe and translated, to the console.
  void out(std::string_view bytes);
  void put_cell(int offset, uint8_t ch, uint8_t attribute);
  void emit_run(int offset, std::string_view text, uint8_t attribute);
  // The streamed writes; `controls_act`: CR, LF, BS and BEL do what write says.
  void stream(std::string_view text, bool controls_act);
  void emit_cursor_position(int column, int row);
  // Sends the cells of `row`, one run per attribute.
  void emit_row(int row);
  void emit_attribute(uint8_t attribute);
  void scroll_up();
  void line_feed();
  void finish();

  Console* console_;
  CellGrid cells_{kRows};
  int column_ = 1;
  int row_ = 1;
  Cursor cursor_ = Cursor::kNormal;
  uint8_t text_attribute_ = 7;
  int emitted_attribute_ = -1;  // SGR state sent within the current operation
};

}  // namespace terminal

#endif  // TERMINAL_SCREEN_H_
