// The caller's screen as cells: 80 columns of a code page 437 character and
// a PC text attribute (blink in bit 7) each, as many rows as the file fills.
// Rows are counted from the last clear screen, so a cursor placement names
// the row the caller sees. Markers (commands the board carries out instead
// of showing them) take cells too, flagged as such.
#ifndef BBSVIEW_SCREEN_GRID_H_
#define BBSVIEW_SCREEN_GRID_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bbsview {

constexpr int kColumns = 80;
constexpr int kScreenRows = 25;
// The board's colour after a clear screen, and at the start: light grey on black.
constexpr uint8_t kDefaultAttribute = 0x07;
// Markers: black on cyan, so that they never pass for the file's own text.
constexpr uint8_t kMarkerAttribute = 0x30;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attribute = kDefaultAttribute;
  bool marker = false;

  bool operator==(const Cell&) const = default;
};

class ScreenGrid {
 public:
  ScreenGrid();

  // Writes `ch` at the cursor in the current attribute and moves on. A
  // character past column 80 first starts a new line, as the caller's
  // screen wraps it.
  void put(uint8_t ch);
  // Line feed: next row, column 1 (the board sends CR LF for it).
  void new_line();
  // Next row, same column (a bare line feed byte reaching the terminal).
  void line_feed();
  void carriage_return();
  // Clears the screen: no rows, cursor home, the default attribute.
  void clear();
  void clear_to_end_of_line();
  // Moves the cursor, both counted from 1, kept inside the screen's columns.
  void move_to(int column, int row);
  void move_by(int columns, int rows);
  // Writes `text` as a marker: its own cells in kMarkerAttribute, the
  // attribute of the text around it unchanged. A `line` marker stands on a
  // line of its own.
  void marker(std::string_view text, bool line = false);

  void set_attribute(uint8_t attribute) { attribute_ = attribute; }
  uint8_t attribute() const { return attribute_; }
  int column() const { return column_ + 1; }
  int row() const { return row_ + 1; }

  const std::vector<std::vector<Cell>>& rows() const { return rows_; }
  // Returns row `row` (from 1) as text, trailing blanks dropped; "" past the end.
  std::string text(int row) const;
  // Returns the cell at (column, row), from 1; a blank default cell past the end.
  Cell cell(int column, int row) const;

 private:
  std::vector<Cell>& current_row();

  std::vector<std::vector<Cell>> rows_;
  int column_ = 0;  // from 0; kColumns while a wrap is pending
  int row_ = 0;
  uint8_t attribute_ = kDefaultAttribute;
  bool marking_ = false;
};

}  // namespace bbsview

#endif  // BBSVIEW_SCREEN_GRID_H_
