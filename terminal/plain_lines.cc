/*
 * Text and cursor moves are played onto a single row of cells, and the row is appended to the
 * caller's string when it ends. text() copies a plain whole line directly and sends the rest
 * through character(), which edits the cells; place() and clear() end the row through end().
 */
#include "terminal/plain_lines.h"

#include <algorithm>

namespace terminal {
namespace {

// Further than any screen; a placement past it stops there.
constexpr int kFarthest = 9999;

}  // namespace

bool PlainLines::goes_out_as_written(std::string_view line) const {
  if (!cells_.empty() || column_ != 1) return false;
  // A continuation byte here has no glyph to join; character() drops it, so the short cut must not
  // copy it.
  if (utf8_ && !line.empty() && (static_cast<unsigned char>(line[0]) & 0xc0) == 0x80) return false;
  for (char ch : line.substr(0, line.size() - 1)) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || byte == 127) return false;
  }
  return true;
}

void PlainLines::text(std::string_view bytes, std::string* out) {
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end == std::string_view::npos ? end : end + 1);
    bytes.remove_prefix(line.size());
    if (end != std::string_view::npos && goes_out_as_written(line)) {
      out->append(line);  // what the cells would hold, one byte or glyph each in order
      ++row_;
    } else {
      for (char ch : line) character(ch, out);
    }
  }
}

void PlainLines::place(int column, int row, std::string* out) {
  row = std::clamp(row, 1, kFarthest);
  // On the same row the cells stay, so later text overwrites them.
  if (row != row_) end(out);
  row_ = row;
  column_ = std::clamp(column, 1, kFarthest);
}

void PlainLines::clear(std::string* out) {
  end(out);
  column_ = 1;
  row_ = 1;
}

std::string PlainLines::row_text() const {
  std::string text;
  for (const std::string& cell : cells_) text += cell.empty() ? " " : cell;
  return text;
}

std::string PlainLines::held_line() const {
  std::string text = row_text();
  size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos) return "";
  text.resize(last + 1);
  return text + "\n";
}

void PlainLines::end(std::string* out) {
  out->append(held_line());
  cells_.clear();
}

void PlainLines::character(char ch, std::string* out) {
  auto byte = static_cast<unsigned char>(ch);
  if (ch == '\n') {
    // Unlike end(), this keeps trailing blanks and gives an empty row its line end.
    out->append(row_text() + "\n");
    cells_.clear();
    ++row_;
    column_ = 1;
  } else if (ch == '\r') {
    column_ = 1;
  } else if (ch == '\b') {
    column_ = std::max(column_ - 1, 1);
  } else if (byte < 32 || byte == 127) {
    out->push_back(ch);  // a bell, for one, still rings
  } else if (utf8_ && byte >= 0x80 && byte < 0xc0) {
    // The cursor already stands past the glyph: after C3 in column 1 it is in column 2, and B6
    // joins cell 0.
    if (column_ > 1 && static_cast<size_t>(column_ - 1) <= cells_.size()) {
      cells_[static_cast<size_t>(column_ - 2)].push_back(ch);  // the rest of the last glyph
    }
  } else {
    auto at = static_cast<size_t>(column_ - 1);
    // Text placed at column 5 of an empty row leaves four empty cells, shown as blanks.
    if (cells_.size() <= at) cells_.resize(at + 1);
    cells_[at].assign(1, ch);
    ++column_;
  }
}

}  // namespace terminal
