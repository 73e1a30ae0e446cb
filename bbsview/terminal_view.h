// The screen grid as a terminal shows it: each row a line of glyphs, PC
// attributes as ANSI colours when colours are wanted. The file's own bytes
// never reach the terminal: only the glyphs of its cells do.
#ifndef BBSVIEW_TERMINAL_VIEW_H_
#define BBSVIEW_TERMINAL_VIEW_H_

#include <string>

#include "bbsview/screen_grid.h"

namespace bbsview {

struct ViewStyle {
  bool colours = true;  // SGR sequences for the attributes
  bool utf8 = true;     // the console is UTF-8: the cells as the rule of safe_text.h shows them
};

// Appends `row` to `out` as a line ending in "\n", trailing blanks on black
// dropped, the colours reset at its end.
void append_terminal_line(std::string* out, const Row& row, const ViewStyle& style);

// Returns the rows `grid` keeps as lines, as append_terminal_line() writes them.
std::string terminal_text(const ScreenGrid& grid, const ViewStyle& style);

}  // namespace bbsview

#endif  // BBSVIEW_TERMINAL_VIEW_H_
