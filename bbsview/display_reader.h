// Reads a compiled display file (.BBS) onto a screen grid the way the
// board's display code reads it: the decoder's commands (display_decoder.h)
// applied to the grid by the interpreter here, as a caller's ANSI terminal
// shows them. What the board does instead of showing (a pause, a data code,
// a test of the caller's privilege, a command) appears as a marker naming it.
#ifndef BBSVIEW_DISPLAY_READER_H_
#define BBSVIEW_DISPLAY_READER_H_

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "bbsview/byte_feed.h"
#include "bbsview/display_decoder.h"
#include "bbsview/screen_grid.h"

namespace bbsview {

// Applies the decoder's commands to a grid. Done once the grid is.
class ScreenInterpreter : public DisplaySink {
 public:
  explicit ScreenInterpreter(ScreenGrid* grid) : grid_(grid) {
    if (grid_->done()) set_done();
  }

  void take(const DisplayCommand& c) override;

 private:
  void apply(const DisplayCommand& c);
  // A byte that reaches the caller's terminal as it is (in a repeat).
  void terminal_byte(int c);

  ScreenGrid* grid_;
  int saved_column_ = 1;
  int saved_row_ = 1;
};

// Takes each command of the board or the lists as the reader meets it, in file order.
using CommandSink = std::function<void(const Command&)>;

// Reads what `source` gives onto `grid`, in one pass and in memory that does
// not grow with the file, and gives each command met to `commands`. `notes`,
// when given, names the commands by the MECCA words behind them. Stops early
// once the grid is done().
void read_display_file(ByteSource* source, ScreenGrid* grid, const SourceNotes* notes,
                       const CommandSink& commands);

// Reads `bytes` onto `grid` and returns the commands met, in file order.
std::vector<Command> read_display_file(std::string_view bytes, ScreenGrid* grid,
                                       const SourceNotes* notes = nullptr);

// Returns the line and column (from 1) of byte `offset` of `bytes`: lines
// end at LF, columns count bytes.
std::pair<int, int> line_and_column(std::string_view bytes, size_t offset);

}  // namespace bbsview

#endif  // BBSVIEW_DISPLAY_READER_H_
