// The cells of a PC text screen: each a code page 437 character and a PC
// text attribute (foreground in bits 0-3, background in bits 4-6, blink in
// bit 7), and a flag for the cells a viewer marks as its own rather than the
// text's. A grid keeps them as rows of 80 cells; the form screen (screen.h)
// keeps its 25 rows in one, bbsview's streaming grid the rows still on its
// screen. Positions are (column, row), counted from 1. Not thread-safe.
#ifndef TERMINAL_CELL_GRID_H_
#define TERMINAL_CELL_GRID_H_

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace terminal {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
// The PC's colour after a clear screen and at the start: light grey on black.
constexpr uint8_t kDefaultAttribute = 0x07;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attribute = kDefaultAttribute;
  bool marker = false;

  bool operator==(const Cell&) const = default;
};

using CellRow = std::vector<Cell>;  // kScreenColumns cells

class CellGrid {
 public:
  // `rows` rows of `blank` cells.
  explicit CellGrid(int rows = 0, Cell blank = {});

  int size() const { return static_cast<int>(rows_.size()); }
  bool empty() const { return rows_.empty(); }
  const std::deque<CellRow>& rows() const { return rows_; }

  // Returns row `row`; rows of default cells are added up to it first.
  // REQUIRES: row >= 1
  CellRow& row(int row) {
    if (row > size()) add_rows(row);
    return rows_[static_cast<size_t>(row - 1)];
  }
  // Sets one cell, adding rows as row() does; a column outside 1-80 is
  // ignored and adds none. Inline: a viewer calls it for every character.
  void set(int column, int row_number, Cell cell) {
    if (column < 1 || column > kScreenColumns) return;
    row(row_number)[static_cast<size_t>(column - 1)] = cell;
  }
  // Sets cells `from_column` to 80 of `row` to `blank`.
  void fill_row(int row, int from_column, Cell blank);
  // Sets every cell to `blank`.
  void fill(Cell blank);
  // Drops the top row and adds a row of `blank` at the bottom.
  void scroll(Cell blank);
  // Drops the top row. REQUIRES: !empty()
  void pop_front() { rows_.pop_front(); }
  // Keeps the first `rows` rows. REQUIRES: rows <= size()
  void truncate(int rows);
  void clear() { rows_.clear(); }

  // The cell at (column, row); a default cell outside the grid.
  Cell cell(int column, int row) const;
  // Returns the 80 characters of `row`, all blanks outside the grid.
  std::string text(int row) const;

 private:
  // Adds rows of default cells until there are `rows`.
  void add_rows(int rows);

  std::deque<CellRow> rows_;
};

}  // namespace terminal

#endif  // TERMINAL_CELL_GRID_H_
