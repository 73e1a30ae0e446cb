/*
 * Keeps the caller's screen as rows of cells and moves a cursor over them. Writing and moving go
 * through current_row(), which adds blank rows down to the cursor. Positions are counted from 0
 * inside and from 1 in the public calls.
 */
#include "bbsview/screen_grid.h"

#include <algorithm>

namespace bbsview {

ScreenGrid::ScreenGrid() = default;

// The reference holds only until rows_ grows again.
std::vector<Cell>& ScreenGrid::current_row() {
  while (static_cast<int>(rows_.size()) <= row_) rows_.emplace_back(kColumns);
  return rows_[static_cast<size_t>(row_)];
}

void ScreenGrid::put(uint8_t ch) {
  // The wrap waits for the next character: after the 80th, column_ is 80, and a line end arriving
  // then leaves no empty row.
  if (column_ >= kColumns) new_line();
  Cell& c = current_row()[static_cast<size_t>(column_)];
  c = Cell{ch, attribute_, marking_};
  ++column_;
}

void ScreenGrid::new_line() {
  column_ = 0;
  ++row_;
  current_row();
}

void ScreenGrid::line_feed() {
  ++row_;
  // A pending wrap is dropped and the cursor stays in the last column.
  if (column_ >= kColumns) column_ = kColumns - 1;
  current_row();
}

void ScreenGrid::carriage_return() { column_ = 0; }

void ScreenGrid::clear() {
  rows_.clear();
  column_ = 0;
  row_ = 0;
  attribute_ = kDefaultAttribute;
}

void ScreenGrid::clear_to_end_of_line() {
  std::vector<Cell>& r = current_row();
  for (int c = std::min(column_, kColumns); c < kColumns; ++c) {
    r[static_cast<size_t>(c)] = Cell{' ', attribute_, false};
  }
}

void ScreenGrid::move_to(int column, int row) {
  // Columns are held to 1 through 80; rows have no lower end and are added as needed.
  column_ = std::clamp(column, 1, kColumns) - 1;
  row_ = std::max(row, 1) - 1;
  current_row();
}

void ScreenGrid::move_by(int columns, int rows) {
  // A pending wrap counts as column 80, so one step left gives 79.
  move_to(std::min(column_, kColumns - 1) + 1 + columns, row_ + 1 + rows);
}

void ScreenGrid::marker(std::string_view text, bool line) {
  if (line && column_ > 0) new_line();
  uint8_t kept = attribute_;
  attribute_ = kMarkerAttribute;
  marking_ = true;
  for (char ch : text) put(static_cast<uint8_t>(ch));
  marking_ = false;
  attribute_ = kept;
  if (line) new_line();
}

std::string ScreenGrid::text(int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return "";
  std::string s;
  for (const Cell& c : rows_[static_cast<size_t>(row - 1)]) s += static_cast<char>(c.ch);
  // For an all-blank row the search gives npos, and npos + 1 is 0, so everything is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

Cell ScreenGrid::cell(int column, int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return Cell{};
  const std::vector<Cell>& r = rows_[static_cast<size_t>(row - 1)];
  if (column < 1 || column > static_cast<int>(r.size())) return Cell{};
  return r[static_cast<size_t>(column - 1)];
}

}  // namespace bbsview
