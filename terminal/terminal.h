// Control of the terminal the program runs on: raw key input while a form
// reads keys, the alternate screen a form is drawn on, the terminal's size,
// and the promise that the terminal is left as it was found: line mode and
// echo back on, the shell's screen back, cursor visible, colours reset. The
// restore is
// an exit hook (process.h), so it runs on every end of the run. This is the
// only place that touches termios. Not thread-safe; the programs run in one
// thread.
#ifndef TERMINAL_TERMINAL_H_
#define TERMINAL_TERMINAL_H_

#include <optional>

namespace terminal {

// Puts standard input into raw mode (no echo, no line buffering, no signal
// keys: Ctrl-C arrives as character 3, CR as 13) when it is a terminal.
// Output processing stays on. Idempotent; returns false when standard input
// is not a terminal (keys are then decoded from the bytes as they come).
bool enter_raw_mode();

// Returns true when standard input is a terminal, where a form can be
// typed into (under cron it is not).
bool input_is_terminal();

// Records that ANSI state (colours, cursor visibility; with `cursor_shape`
// the cursor's shape too) was sent to standard output, so that the restore
// resets it.
void note_screen_output(bool cursor_shape = false);

// Switches the terminal on standard output to its alternate screen
// ("ESC[?1049h"), so that the shell's screen comes back when the program
// leaves it: by leave_alternate_screen or by the restore, on any end. Does
// nothing when standard output is no terminal (a script's output stays as
// the program wrote it); returns whether the alternate screen is in use.
// REQUIRES: buffered console output is flushed first.
bool enter_alternate_screen();
// Goes back to the terminal's normal screen ("ESC[?1049l") if the alternate
// one is in use. Async-signal-safe and idempotent.
void leave_alternate_screen();

// The size of a terminal in character cells.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// Returns the size of the terminal on standard output; nothing when standard
// output is no terminal or the terminal tells no size.
std::optional<TerminalSize> terminal_size();

// Watches for changes of the window's size (SIGWINCH), for a form to redraw
// itself. From the first call on the signal is held back except while
// poll_input waits, so a change between two waits is not missed but ends the
// next wait. Idempotent; the restore lets the signal through again.
void watch_window_size();
// Waits as poll(2) does, up to `timeout_ms` (-1: forever); a change of the
// window's size while watched ends the wait (-1 with errno EINTR).
int poll_input(int fd, int timeout_ms);
// Returns true once for the changes of the window's size since the last call.
bool take_window_change();

// Puts everything back: termios as found, the normal screen if the
// alternate one is in use, then, if the screen was used, "ESC[0m ESC[?25h"
// on standard output and "ESC[0 q" (the terminal's own cursor shape) if the
// shape was changed; of these, plain lines get none and NO_COLOR no "ESC[0m"
// (console.h). Async-signal-safe and idempotent; raw mode can be entered
// again afterwards.
void restore_terminal();

}  // namespace terminal

#endif  // TERMINAL_TERMINAL_H_
