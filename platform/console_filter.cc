/*
 * Turns a byte stream into what a console mode shows, one byte at a time. The bytes of an escape
 * sequence collect in escape_ until it ends and then go to sequence(). Other bytes pass straight
 * on or, in plain mode, go to character(), which writes them into cells_ at column_. A plain row
 * goes out only when something ends it, so end() must follow the last filter() call.
 */
#include "platform/console_filter.h"

#include <algorithm>

namespace platform {
namespace {

constexpr char kEscape = '\x1b';
// Longer than any sequence the programs send; a longer one is dropped whole.
constexpr size_t kLongestSequence = 32;

bool is_final_byte(char ch) { return ch >= 0x40 && ch <= 0x7e; }

// Returns the numbers of a CSI sequence's parameters ("7;1" of ESC[7;1f),
// each 1 when it is left out or 0.
void position_of(std::string_view params, int* row, int* column) {
  int values[2] = {0, 0};
  int which = 0;
  for (char ch : params) {
    if (ch == ';') {
      // Parameters past the second are ignored, and the break keeps `which` inside the array.
      if (++which > 1) break;
    } else if (ch >= '0' && ch <= '9') {
      // The cap keeps a long run of digits from overflowing and bounds how far one placement can
      // make cells_ grow.
      values[which] = std::min(values[which] * 10 + (ch - '0'), 9999);
    }
  }
  *row = std::max(values[0], 1);
  *column = std::max(values[1], 1);
}

}  // namespace

void ConsoleFilter::filter(std::string_view bytes, std::string* out) {
  for (char ch : bytes) {
    if (!escape_.empty()) {
      escape_.push_back(ch);
      bool csi = escape_[1] == '[';
      // '[' is itself in the final-byte range, so the second byte needs its own test: '[' keeps a
      // CSI sequence open, any other byte ends the sequence at once.
      bool ended = escape_.size() == 2 ? !csi : is_final_byte(ch);
      if (ended) {
        sequence(escape_, out);
        escape_.clear();
      } else if (escape_.size() > kLongestSequence) {
        escape_.clear();
      }
      continue;
    }
    if (ch == kEscape) {
      escape_.push_back(ch);
      continue;
    }
    if (mode_ == ConsoleMode::kPlain) {
      character(ch, out);
    } else {
      out->push_back(ch);
    }
  }
}

void ConsoleFilter::sequence(std::string_view seq, std::string* out) {
  char final = seq.back();
  bool csi = seq.size() > 2 && seq[1] == '[';
  if (mode_ != ConsoleMode::kPlain) {
    if (!(csi && final == 'm')) out->append(seq);  // all but colour
    return;
  }
  if (!csi) return;
  // Takes off ESC, '[' and the final byte: the 6 bytes of ESC[7;1f leave the 3 of "7;1".
  std::string_view params = seq.substr(2, seq.size() - 3);
  if (final == 'H' || final == 'f') {
    int row = 1;
    int column = 1;
    position_of(params, &row, &column);
    place(column, row, out);
  } else if (final == 'J') {
    end(out);
    column_ = 1;
    row_ = 1;
  }
  // Everything else (colour, clearing a line, the cursor's look) shows nothing.
}

void ConsoleFilter::place(int column, int row, std::string* out) {
  // The old row must go out before row_ changes; on the same row the cells stay, to be written
  // over.
  if (row != row_) end(out);
  row_ = row;
  column_ = column;
}

std::string ConsoleFilter::row_text() const {
  std::string text;
  for (const std::string& cell : cells_) text += cell.empty() ? " " : cell;
  return text;
}

std::string ConsoleFilter::held_line() const {
  std::string text = row_text();
  size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos) return "";
  text.resize(last + 1);
  return text + "\n";
}

void ConsoleFilter::end(std::string* out) {
  out->append(held_line());
  cells_.clear();
}

void ConsoleFilter::character(char ch, std::string* out) {
  auto byte = static_cast<unsigned char>(ch);
  if (ch == '\n') {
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
    // column_ already stands one past the glyph's first byte: after a glyph in column 1 it is 2,
    // and the glyph's cell is index 0. A continuation byte with no cell before it is dropped.
    if (column_ > 1 && static_cast<size_t>(column_ - 1) <= cells_.size()) {
      cells_[static_cast<size_t>(column_ - 2)].push_back(ch);  // the rest of the last glyph
    }
  } else {
    auto at = static_cast<size_t>(column_ - 1);
    if (cells_.size() <= at) cells_.resize(at + 1);
    cells_[at].assign(1, ch);
    ++column_;
  }
}

}  // namespace platform
