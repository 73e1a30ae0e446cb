// Reads a compiled display file (.BBS) onto a screen grid the way the
// board's display code reads it: its own control bytes, the AVATAR level 0
// commands and the ANSI sequences it passes on to the caller's terminal.
// What the board does instead of showing (a pause, a data code, a test of
// the caller's privilege, a command) appears as a marker naming it.
#ifndef BBSVIEW_DISPLAY_READER_H_
#define BBSVIEW_DISPLAY_READER_H_

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bbsview/byte_feed.h"
#include "bbsview/screen_grid.h"

namespace bbsview {

// A command the file carries.
struct Command {
  size_t offset = 0;  // of its first byte
  int line = 1;       // of that byte, from 1: lines end at LF
  int column = 1;     // from 1, counting bytes
  std::string name;   // what it does, as its marker says
  // Colours, blink, repeats, clear screen, the closing pause: all that a
  // list of the suite carries. Anything else the board carries out.
  bool plain = false;
};

// What the MECCA compiler says of the bytes it wrote, by offset.
struct SourceNotes {
  std::map<size_t, std::string> words;               // the word that wrote the command here
  std::multimap<size_t, std::string> extra_markers;  // markers for words that wrote nothing
};

// Takes each command as the reader meets it, in file order.
using CommandSink = std::function<void(const Command&)>;

// The most bytes of a command's argument (a file name, the rest of a line)
// that its marker shows; the rest is read past.
constexpr size_t kArgumentLimit = 255;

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
