// The console of quorvine: an 80 x 25 text screen with a cursor and current
// PC colours. Text written at the cursor takes the current colours and wraps
// from column 80 to column 1 of the next row, as on the PC screen; the
// cursor is tracked here so that ANSI terminals, which hold a pending wrap at
// the last column, land where the PC would.
#ifndef RANKING_SCREEN_H_
#define RANKING_SCREEN_H_

#include <string>
#include <string_view>

#include "platform/console.h"

namespace ranking {

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  explicit Screen(platform::Console* console) : console_(console) {}
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Clears the whole screen in the current background; cursor to 1, 1.
  void clear();
  // Clears from the cursor to the end of its row; the cursor stays.
  void clear_to_end_of_row();
  void go_to(int column, int row);
  void text_colour(int colour);  // 0-15, 16 and above blink
  void background(int colour);   // 0-7
  // Writes code page 437 text at the cursor. Bytes 10 and 13 move the cursor
  // down and to column 1; every other byte is shown.
  void write(std::string_view text);
  // Writes `text` at `column`, `row`.
  void write_at(int column, int row, std::string_view text);
  // Writes `text` at `column`, `row` directly into the screen: cut at column
  // 80, never wrapping or scrolling, and the cursor stays where it was.
  void put_at(int column, int row, std::string_view text);
  // Carriage return and line feed: column 1 of the next row.
  void end_line();
  void hide_cursor();
  void block_cursor();
  void normal_cursor();
  // Colours back to the terminal's own and the cursor visible.
  void restore();
  void flush() { console_->flush(); }

  int column() const { return column_; }
  int row() const { return row_; }

 private:
  void apply_colours();
  void line_feed();
  void place();

  platform::Console* console_;
  int column_ = 1;
  int row_ = 1;
  int text_ = 7;
  int background_ = 0;
  bool colours_sent_ = false;
};

// Returns the ANSI SGR sequence for a PC text colour and background.
std::string sgr_for(int text, int background);

}  // namespace ranking

#endif  // RANKING_SCREEN_H_
