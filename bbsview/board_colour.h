// The colour of an ANSI caller's terminal as the board's display sets it.
// The board keeps the attribute it believes set and, for a colour command,
// sends only the change from that one (a reset and the whole colour when
// bright or blink must go off). ANSI colours in a file reach the terminal
// without changing what the board believes, so after them the two can part:
// the terminal then shows a colour the file never named.
#ifndef BBSVIEW_BOARD_COLOUR_H_
#define BBSVIEW_BOARD_COLOUR_H_

#include <cstdint>

#include "bbsview/screen_grid.h"

namespace bbsview {

// The colour the board's clear screen leaves: it sends ESC[H, 0;30;36 and
// ESC[2J, and takes cyan on black as set.
constexpr uint8_t kClearScreenAttribute = 0x03;

class BoardColour {
 public:
  // The board's colour command for `wanted`; returns the attribute the
  // terminal has after it.
  uint8_t set(uint8_t wanted);
  // A colour the board sends whole (reset first), so both agree on it.
  void set_whole(uint8_t attribute) { believed_ = terminal_ = attribute; }
  // One SGR parameter of an ANSI sequence passed on to the terminal.
  void sgr(int parameter);
  void clear_screen() { set_whole(kClearScreenAttribute); }

  uint8_t believed() const { return believed_; }
  uint8_t terminal() const { return terminal_; }

 private:
  uint8_t believed_ = kDefaultAttribute;
  uint8_t terminal_ = kDefaultAttribute;
};

}  // namespace bbsview

#endif  // BBSVIEW_BOARD_COLOUR_H_
