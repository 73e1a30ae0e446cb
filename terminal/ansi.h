// The ANSI terminal sequences that the programs send to the console: cursor
// placement, clearing, the cursor's visibility and shape, and PC colours as
// SGR colours, and back from SGR to PC colours. This is the one place that
// spells them.
#ifndef TERMINAL_ANSI_H_
#define TERMINAL_ANSI_H_

#include <cstdint>
#include <string>

namespace terminal {
namespace ansi {

constexpr char kHome[] = "\x1b[H";
constexpr char kClearScreen[] = "\x1b[2J";
constexpr char kClearToEndOfLine[] = "\x1b[K";
constexpr char kResetAttributes[] = "\x1b[0m";
constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";
constexpr char kBlockCursorShape[] = "\x1b[1 q";
constexpr char kUnderlineCursorShape[] = "\x1b[3 q";
constexpr char kTerminalCursorShape[] = "\x1b[0 q";  // the terminal's own shape
// xterm's alternate screen, with the cursor saved on entry and restored on leaving.
constexpr char kEnterAlternateScreen[] = "\x1b[?1049h";
constexpr char kLeaveAlternateScreen[] = "\x1b[?1049l";

// Returns "ESC[row;columnH" (cursor position), both counted from 1.
std::string cursor_position(int column, int row);
// Returns "ESC[row;columnf" (horizontal and vertical position), the form
// the DOS console driver's users wrote; it moves the cursor the same way.
std::string horizontal_vertical_position(int column, int row);

// Returns the ANSI colour number (0-7) of PC colour `pc` (0-7): PC has blue,
// green and red in bits 0, 1, 2, ANSI the other way round.
int ansi_colour(int pc);

// Returns the PC colour (0-15) of ANSI colour `index` (0-15, 8-15 the
// bright ones that SGR 90-97 give); higher indexes count by their low 4 bits.
int pc_colour(int index);

// Returns PC attribute `attribute` (blink in bit 7) after SGR parameter
// `parameter`, as an ANSI terminal shows it: 0 resets to light grey on
// black, 1 and 2 or 22 set and clear the bright bit, 5 or 6 and 25 blink,
// 7 swaps the colours, 30-37, 39, 90-97 the foreground, 40-47, 49, 100-107
// the background (never bright); any other leaves it as it was.
uint8_t attribute_after_sgr(uint8_t attribute, int parameter);

// Returns the SGR sequence that shows PC attribute `attribute`: it resets
// first, then blink (5), the foreground (30-37, or 90-97 for the bright
// colours 8-15) and the background (40-47).
std::string sgr_for_attribute(uint8_t attribute);

}  // namespace ansi
}  // namespace terminal

#endif  // TERMINAL_ANSI_H_
