/*
 * Turns PC-style screen calls into ANSI sequences for a console. Colour calls only store a value;
 * the sequence goes out before the next text or clearing. After a wrap or line end the cursor is
 * placed by an explicit position, so the terminal's own wrapping does not decide where text lands.
 */
#include "ranking/screen.h"

namespace ranking {
namespace {

// ANSI colour numbers of the PC colours 0-7 (PC blue is ANSI 4, PC red 1).
constexpr int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// Colour 27 is 16 + 11, blink and bright colour 3, so on background 0 the numbers are 0;96;40;5.
// The leading 0 ends a blink left from before.
std::string sgr_for(int text, int background) {
  int fg = text & 15;
  std::string s = "\x1b[0;";
  s += std::to_string(fg < 8 ? 30 + kAnsiOf[fg] : 90 + kAnsiOf[fg - 8]);
  s += ";" + std::to_string(40 + kAnsiOf[background & 7]);
  if (text & 16) s += ";5";
  return s + "m";
}

void Screen::apply_colours() {
  if (colours_sent_) return;
  console_->write(sgr_for(text_, background_));
  colours_sent_ = true;
}

void Screen::place() {
  console_->write("\x1b[" + std::to_string(row_) + ";" + std::to_string(column_) + "H");
}

void Screen::clear() {
  apply_colours();
  console_->write("\x1b[2J");
  column_ = 1;
  row_ = 1;
  place();
}

void Screen::clear_to_end_of_row() {
  apply_colours();
  console_->write("\x1b[K");
}

void Screen::go_to(int column, int row) {
  column_ = column < 1 ? 1 : (column > kColumns ? kColumns : column);
  row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
  place();
}

void Screen::text_colour(int colour) {
  if (colour != text_) colours_sent_ = false;
  text_ = colour;
}

void Screen::background(int colour) {
  if (colour != background_) colours_sent_ = false;
  background_ = colour;
}

void Screen::line_feed() {
  if (row_ < kRows) {
    ++row_;
    place();
  } else {
    console_->write("\n");  // scrolls the bottom row up, as the PC screen does
    place();
  }
}

// `start` marks the first byte not yet sent, so a run of text goes out in one piece. The byte that
// fills column 80 goes out with its run and the cursor moves on at once; on row 25 this scrolls
// the screen.
void Screen::write(std::string_view text) {
  apply_colours();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch != '\n' && ch != '\r') {
      if (++column_ > kColumns) {
        console_->write(text.substr(start, i + 1 - start));
        start = i + 1;
        column_ = 1;
        line_feed();
      }
      continue;
    }
    console_->write(text.substr(start, i - start));
    start = i + 1;
    if (ch == '\r') {
      column_ = 1;
      place();
    } else {
      line_feed();
    }
  }
  console_->write(text.substr(start));
}

void Screen::write_at(int column, int row, std::string_view text) {
  go_to(column, row);
  write(text);
}

// A position off the screen is ignored, where go_to would clamp it. From column 78 there is room
// for 80 - 78 + 1 = 3 bytes.
void Screen::put_at(int column, int row, std::string_view text) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  apply_colours();
  console_->write("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
  console_->write(text.substr(0, static_cast<size_t>(kColumns - column + 1)));
  // column_ and row_ were not changed, so this takes the terminal's cursor back.
  place();
}

void Screen::end_line() {
  apply_colours();
  column_ = 1;
  line_feed();
}

void Screen::hide_cursor() { console_->write("\x1b[?25l"); }

void Screen::block_cursor() { console_->write("\x1b[2 q\x1b[?25h"); }

void Screen::normal_cursor() { console_->write("\x1b[4 q\x1b[?25h"); }

void Screen::restore() {
  console_->write("\x1b[0m\x1b[0 q\x1b[?25h");
  // The terminal has dropped the current colours, so a later write must send them again.
  colours_sent_ = false;
  console_->flush();
}

}  // namespace ranking
