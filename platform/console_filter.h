// What the console shows of the stream of text and ANSI sequences that the
// programs send it, in each console mode (console.h). On a terminal the bytes
// pass as sent and this filter is not used. With NO_COLOR the colour (SGR)
// sequences are dropped and everything else passes. Off a terminal with no
// TERM (a cron job) the stream becomes plain lines, each what the screen's row
// would show once the program has left it:
//
// - every sequence is dropped;
// - a cursor placement on the same row (a progress line rewritten in place)
//   or a carriage return moves along the row, and what is written there
//   writes over what stood there;
// - a placement to another row, or a clear of the screen, ends the line: its
//   text goes out without trailing blanks and with a line end (a row of
//   blanks goes out as nothing); the new row starts empty, with blanks up to
//   the placement's column before any text;
// - the program's own line end ends the line with every byte before it.
//
// So a line comes out once it is ended; end() gives out the last one. Other
// control bytes (a bell) go out at once. Not thread-safe.
#ifndef PLATFORM_CONSOLE_FILTER_H_
#define PLATFORM_CONSOLE_FILTER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace platform {

class ConsoleFilter {
 public:
  // `utf8`: the bytes are UTF-8 (a glyph's continuation bytes take no column).
  ConsoleFilter(ConsoleMode mode, bool utf8) : mode_(mode), utf8_(utf8) {}

  // Appends what `bytes` show to `*out`. A sequence cut between two calls is
  // taken whole with the next.
  void filter(std::string_view bytes, std::string* out);

  // Returns the line that a placement to another row would give out now
  // (plain mode), or "" when the row holds nothing but blanks.
  std::string held_line() const;
  // Appends held_line() to `*out` and starts an empty row.
  void end(std::string* out);

 private:
  void sequence(std::string_view seq, std::string* out);
  void place(int column, int row, std::string* out);
  void character(char ch, std::string* out);
  std::string row_text() const;

  ConsoleMode mode_;
  bool utf8_;
  std::string escape_;  // a sequence begun and not yet ended
  int column_ = 1;
  int row_ = 1;
  // The current row's cells, one glyph's bytes each; an empty one, and
  // every one past the end, shows a blank.
  std::vector<std::string> cells_;
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_FILTER_H_
