#include "bbsview/screen_grid.h"

#include <algorithm>

namespace bbsview {

ScreenGrid::ScreenGrid(RowSink* sink) : sink_(sink) {}

Row& ScreenGrid::current_row() {
  while (first_ + static_cast<int64_t>(rows_.size()) <= row_) rows_.emplace_back(kColumns);
  return rows_[static_cast<size_t>(row_ - first_)];
}

void ScreenGrid::send(const Row& r) {
  if (!done_ && !sink_->row(r)) done_ = true;
}

void ScreenGrid::follow_cursor() {
  if (row_ >= top_ + kScreenRows) top_ = row_ - kScreenRows + 1;
  if (sink_ == nullptr) return;
  while (first_ < top_ && !rows_.empty()) {
    send(rows_.front());
    rows_.pop_front();
    ++first_;
  }
}

void ScreenGrid::put(uint8_t ch) {
  if (column_ >= kColumns) new_line();
  Cell& c = current_row()[static_cast<size_t>(column_)];
  c = Cell{ch, attribute_, marking_};
  ++column_;
}

void ScreenGrid::new_line() {
  column_ = 0;
  ++row_;
  follow_cursor();
  current_row();
}

void ScreenGrid::line_feed() {
  ++row_;
  if (column_ >= kColumns) column_ = kColumns - 1;
  follow_cursor();
  current_row();
}

void ScreenGrid::carriage_return() { column_ = 0; }

void ScreenGrid::clear() {
  int64_t kept = std::clamp<int64_t>(top_ - first_, 0, static_cast<int64_t>(rows_.size()));
  rows_.resize(static_cast<size_t>(kept));
  column_ = 0;
  row_ = top_;
  attribute_ = kDefaultAttribute;
}

void ScreenGrid::clear_to_end_of_line() {
  Row& r = current_row();
  for (int c = std::min(column_, kColumns); c < kColumns; ++c) {
    r[static_cast<size_t>(c)] = Cell{' ', attribute_, false};
  }
}

void ScreenGrid::move_to(int column, int row) {
  column_ = std::clamp(column, 1, kColumns) - 1;
  row_ = top_ + std::clamp(row, 1, kScreenRows) - 1;
  current_row();
}

void ScreenGrid::move_by(int columns, int rows) {
  int64_t on_screen = row_ - top_ + 1 + rows;
  int row = static_cast<int>(std::clamp<int64_t>(on_screen, 1, kScreenRows));
  move_to(std::min(column_, kColumns - 1) + 1 + columns, row);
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

void ScreenGrid::finish() {
  if (sink_ == nullptr) return;
  for (const Row& r : rows_) send(r);
  first_ += static_cast<int64_t>(rows_.size());
  rows_.clear();
}

std::string ScreenGrid::text(int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return "";
  std::string s;
  for (const Cell& c : rows_[static_cast<size_t>(row - 1)]) s += static_cast<char>(c.ch);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

Cell ScreenGrid::cell(int column, int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return Cell{};
  const Row& r = rows_[static_cast<size_t>(row - 1)];
  if (column < 1 || column > static_cast<int>(r.size())) return Cell{};
  return r[static_cast<size_t>(column - 1)];
}

}  // namespace bbsview
