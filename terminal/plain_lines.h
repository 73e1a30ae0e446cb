// The console off a terminal with no TERM (a cron job): what the screen's
// rows show once the program has left them, as plain lines. The console
// tells it where the cursor goes and what text comes; no sequence ever
// reaches it.
//
// - a placement on the same row (a progress line rewritten in place) or a
//   carriage return moves along the row, and what is written there writes
//   over what stood there;
// - a placement to another row, or a clear of the screen, ends the line: its
//   text goes out without trailing blanks and with a line end (a row of
//   blanks goes out as nothing); the new row starts empty, with blanks up to
//   the placement's column before any text;
// - the program's own line end ends the line with every byte before it.
//
// So a line comes out once it is ended; end() gives out the last one. Other
// control bytes (a bell) go out at once. Not thread-safe.
#ifndef TERMINAL_PLAIN_LINES_H_
#define TERMINAL_PLAIN_LINES_H_

#include <string>
#include <string_view>
#include <vector>

namespace terminal {

class PlainLines {
 public:
  // `utf8`: the text is UTF-8 (a glyph's continuation bytes take no column).
  explicit PlainLines(bool utf8) : utf8_(utf8) {}

  // Appends to `*out` the lines that the text `bytes` ends.
  void text(std::string_view bytes, std::string* out);
  // The cursor goes to (column, row), both from 1.
  void place(int column, int row, std::string* out);
  // The screen is blanked: the line ends and the cursor goes to (1, 1).
  void clear(std::string* out);

  // Returns the line that a placement to another row would give out now,
  // or "" when the row holds nothing but blanks.
  std::string held_line() const;
  // Appends held_line() to `*out` and starts an empty row.
  void end(std::string* out);

 private:
  void character(char ch, std::string* out);
  // Whether `line`, which ends with the line end, would come out as it is:
  // it starts an empty row and holds no control byte.
  bool goes_out_as_written(std::string_view line) const;
  std::string row_text() const;

  bool utf8_;
  int column_ = 1;
  int row_ = 1;
  // The current row's cells, one glyph's bytes each; an empty one, and
  // every one past the end, shows a blank.
  std::vector<std::string> cells_;
};

}  // namespace terminal

#endif  // TERMINAL_PLAIN_LINES_H_
