/*
 * Grows, fills, scrolls and reads the rows of a screen grid; filling a row past the end adds rows,
 * while reading there does not.
 */
#include "terminal/cell_grid.h"

#include <algorithm>

namespace terminal {

CellGrid::CellGrid(int rows, Cell blank)
    : rows_(static_cast<size_t>(std::max(rows, 0)), CellRow(kScreenColumns, blank)) {}

void CellGrid::add_rows(int rows) {
  while (size() < rows) rows_.emplace_back(kScreenColumns);
}

void CellGrid::fill_row(int row_number, int from_column, Cell blank) {
  CellRow& r = row(row_number);
  // A start column of 81 or above fills nothing, 1 or below the whole row.
  std::fill(r.begin() + std::clamp(from_column - 1, 0, kScreenColumns), r.end(), blank);
}

void CellGrid::fill(Cell blank) {
  for (CellRow& r : rows_) std::fill(r.begin(), r.end(), blank);
}

void CellGrid::scroll(Cell blank) {
  // An empty grid has nothing to drop and grows to one row; otherwise the size stays.
  if (!rows_.empty()) rows_.pop_front();
  rows_.emplace_back(kScreenColumns, blank);
}

void CellGrid::truncate(int rows) {
  // A count above the size changes nothing, a negative one empties the grid.
  rows_.resize(static_cast<size_t>(std::clamp(rows, 0, size())));
}

Cell CellGrid::cell(int column, int row) const {
  if (row < 1 || row > size() || column < 1 || column > kScreenColumns) return Cell{};
  return rows_[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
}

std::string CellGrid::text(int row) const {
  std::string s;
  s.reserve(kScreenColumns);
  for (int c = 1; c <= kScreenColumns; ++c) s.push_back(static_cast<char>(cell(c, row).ch));
  return s;
}

}  // namespace terminal
