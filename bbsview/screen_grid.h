// The caller's screen as cells: 80 columns of a code page 437 character and
// a PC text attribute (blink in bit 7) each, on a screen of 25 rows at the
// bottom of the stream the board's display writes, as a caller's terminal
// shows it: a line end on the last row scrolls the screen, a cursor move
// stays inside it. Rows that scroll off the screen never change again, so
// they go to a sink as they leave it and memory stays one screen whatever
// the file. Markers (commands the board carries out instead of showing
// them) take cells too, flagged as such.
#ifndef BBSVIEW_SCREEN_GRID_H_
#define BBSVIEW_SCREEN_GRID_H_

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "terminal/cell_grid.h"

namespace bbsview {

// The terminal kit's cells (cell_grid.h): the caller's screen is a PC's.
constexpr int kColumns = terminal::kScreenColumns;
constexpr int kScreenRows = terminal::kScreenRows;
// The board's colour after a clear screen, and at the start: light grey on black.
constexpr uint8_t kDefaultAttribute = terminal::kDefaultAttribute;
// Markers: black on cyan, so that they never pass for the file's own text.
constexpr uint8_t kMarkerAttribute = 0x30;

// Returns `name` as a marker shows it: between the guillemets of code page 437.
std::string marker_text(std::string_view name);

using terminal::Cell;
using Row = terminal::CellRow;  // kColumns cells

// Where a grid's rows go once they are final.
class RowSink {
 public:
  virtual ~RowSink() = default;
  // Takes the next row; returns false when no more rows are wanted.
  virtual bool row(const Row& cells) = 0;
};

class ScreenGrid {
 public:
  // Without a sink every row is kept (rows()); with one, each row goes to
  // it as it scrolls off the screen, and finish() sends the rest.
  explicit ScreenGrid(RowSink* sink = nullptr);

  // Writes `ch` at the cursor in the current attribute and moves on. A
  // character past column 80 first starts a new line, as the caller's
  // screen wraps it.
  void put(uint8_t ch);
  // Line feed: next row, column 1 (the board sends CR LF for it).
  void new_line();
  // Next row, same column (a bare line feed byte reaching the terminal).
  void line_feed();
  void carriage_return();
  // Clears the screen: its rows are gone, the cursor is home, the
  // attribute the default. Rows that scrolled off before stay.
  void clear();
  void clear_to_end_of_line();
  // Clears the rows under the cursor's; the cursor stays.
  void clear_below();
  // Moves the cursor, both counted from 1, kept inside the screen.
  void move_to(int column, int row);
  void move_by(int columns, int rows);
  // Writes `text` as a marker: its own cells in kMarkerAttribute, the
  // attribute of the text around it unchanged. A `line` marker stands on a
  // line of its own.
  void marker(std::string_view text, bool line = false);
  // Sends the rows still kept to the sink, when there is one.
  void finish();

  void set_attribute(uint8_t attribute) { attribute_ = attribute; }
  uint8_t attribute() const { return attribute_; }
  int column() const { return column_ + 1; }
  // The cursor's row on the screen, from 1.
  int row() const { return static_cast<int>(row_ - top_) + 1; }
  // True once the sink wants no more rows: the rest changes nothing it has.
  bool done() const { return done_; }

  // The rows kept: every row when there is no sink.
  const std::deque<Row>& rows() const { return rows_.rows(); }
  // Returns kept row `row` (from 1) as text, trailing blanks dropped; "" past the end.
  std::string text(int row) const;
  // Returns the cell at (column, row) of the kept rows, from 1; a blank
  // default cell past the end.
  Cell cell(int column, int row) const;

 private:
  // The cursor's row in rows_, from 1.
  int kept_row() const { return static_cast<int>(row_ - first_) + 1; }
  // Makes the cursor's row, should it not stand yet.
  void current_row() { rows_.row(kept_row()); }
  // After the cursor went down: scrolls the screen to it and sends the rows
  // that left it.
  void follow_cursor();
  void send(const Row& r);

  RowSink* sink_;
  terminal::CellGrid rows_;  // its row 1 is row first_ of the stream
  int64_t first_ = 0;        // rows of the stream before rows_, all sent
  int64_t top_ = 0;          // the stream row at the top of the screen
  int64_t row_ = 0;          // the cursor's stream row
  int column_ = 0;           // from 0; kColumns while a wrap is pending
  uint8_t attribute_ = kDefaultAttribute;
  bool marking_ = false;
  bool done_ = false;
};

}  // namespace bbsview

#endif  // BBSVIEW_SCREEN_GRID_H_
