/*
 * Keeps the cursor as a row of the whole stream and finds its kept row by subtracting first_, the
 * count of rows already sent. Line ends go through follow_cursor(), which scrolls the screen and
 * hands the rows above it to the sink; finish() hands over the rest and comes last.
 */
#include "bbsview/screen_grid.h"

#include <algorithm>

namespace bbsview {

std::string marker_text(std::string_view name) { return "\xAE" + std::string(name) + "\xAF"; }

ScreenGrid::ScreenGrid(RowSink* sink) : sink_(sink) {}

void ScreenGrid::send(const Row& r) {
  if (!done_ && !sink_->row(r)) done_ = true;
}

void ScreenGrid::follow_cursor() {
  // With top_ at 0, a cursor on stream row 25 makes top_ 1, so row 0 leaves the screen; without a
  // sink it stays in rows_.
  if (row_ >= top_ + kScreenRows) top_ = row_ - kScreenRows + 1;
  if (sink_ == nullptr) return;
  while (first_ < top_ && !rows_.empty()) {
    send(rows_.rows().front());
    rows_.pop_front();
    ++first_;
  }
}

void ScreenGrid::put(uint8_t ch) {
  if (column_ >= kColumns) new_line();
  rows_.set(column_ + 1, kept_row(), Cell{ch, attribute_, marking_});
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
  // The rows from first_ up to top_ have scrolled off and stay: after 30 line ends without a sink,
  // top_ is 6 and 6 rows are kept.
  int64_t kept = std::clamp<int64_t>(top_ - first_, 0, rows_.size());
  rows_.truncate(static_cast<int>(kept));
  column_ = 0;
  row_ = top_;
  attribute_ = kDefaultAttribute;
}

void ScreenGrid::clear_to_end_of_line() {
  rows_.fill_row(kept_row(), column_ + 1, Cell{' ', attribute_, false});
}

void ScreenGrid::clear_below() {
  if (rows_.size() > kept_row()) rows_.truncate(kept_row());
}

void ScreenGrid::move_to(int column, int row) {
  column_ = std::clamp(column, 1, kColumns) - 1;
  row_ = top_ + std::clamp(row, 1, kScreenRows) - 1;
  current_row();
}

void ScreenGrid::move_by(int columns, int rows) {
  int64_t on_screen = row_ - top_ + 1 + rows;
  int row = static_cast<int>(std::clamp<int64_t>(on_screen, 1, kScreenRows));
  // A pending wrap counts as the last column, so moving by -1 from there lands in column 79.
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
  for (const Row& r : rows_.rows()) send(r);
  first_ += rows_.size();
  rows_.clear();
}

std::string ScreenGrid::text(int row) const {
  std::string s = rows_.text(row);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

Cell ScreenGrid::cell(int column, int row) const { return rows_.cell(column, row); }

}  // namespace bbsview
