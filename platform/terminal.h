// Control of the terminal the program runs on: raw key input while a form
// reads keys, and the promise that the terminal is left as it was found on
// every end (normal exit, std::exit, an uncaught exception, the run-time
// error report, SIGINT, SIGTERM and SIGHUP): line mode and echo back on,
// cursor visible, colours reset. This is the only place that touches termios
// and signal handlers. Not thread-safe; the programs run in one thread.
#ifndef PLATFORM_TERMINAL_H_
#define PLATFORM_TERMINAL_H_

#include <string_view>

namespace platform {

// Installs the restoring handlers (signals, atexit, terminate). Idempotent;
// the other functions here call it themselves, so calling it from main is
// optional but makes the promise hold from the first line on.
void start_terminal();

// Puts standard input into raw mode (no echo, no line buffering, no signal
// keys: Ctrl-C arrives as character 3, CR as 13) when it is a terminal.
// Output processing stays on. Idempotent; returns false when standard input
// is not a terminal (keys are then decoded from the bytes as they come).
bool enter_raw_mode();

// Records that ANSI state (colours, cursor visibility; with `cursor_shape`
// the cursor's shape too) was sent to standard output, so that the restore
// resets it.
void note_screen_output(bool cursor_shape = false);

// Puts everything back: termios as found, then, if the screen was used,
// "ESC[0m ESC[?25h" on standard output and "ESC[0 q" (the terminal's own
// cursor shape) if the shape was changed. Async-signal-safe and idempotent;
// raw mode can be entered again afterwards.
void restore_terminal();

// Restores the terminal, writes "Runtime error N at LOCATION." and a line end
// on standard error and ends the program with exit code N.
[[noreturn]] void runtime_error_exit(int number, std::string_view location);

// Restores the terminal, writes "PROGRAM: MESSAGE" and a line end on standard
// error and ends the program with exit code `code`.
[[noreturn]] void fatal_exit(std::string_view message, int code);

}  // namespace platform

#endif  // PLATFORM_TERMINAL_H_
