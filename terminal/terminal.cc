#include "terminal/terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console_mode.h"
#include "platform/fd_io.h"
#include "platform/process.h"
#include "terminal/ansi.h"

namespace terminal {
namespace {

termios saved_termios;
volatile sig_atomic_t raw_active = 0;
volatile sig_atomic_t screen_dirty = 0;
volatile sig_atomic_t shape_dirty = 0;
volatile sig_atomic_t alternate_active = 0;

}  // namespace

bool input_is_terminal() { return isatty(STDIN_FILENO) == 1; }

bool enter_raw_mode() {
  if (raw_active) return true;
  termios current;
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &current) != 0) return false;
  saved_termios = current;
  platform::add_exit_hook(restore_terminal);
  termios raw = current;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW: keys typed ahead stay in the queue for the form.
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  raw_active = 1;
  return true;
}

void note_screen_output(bool cursor_shape) {
  platform::add_exit_hook(restore_terminal);
  screen_dirty = 1;
  if (cursor_shape) shape_dirty = 1;
}

bool enter_alternate_screen() {
  if (alternate_active) return true;
  if (!isatty(STDOUT_FILENO)) return false;
  platform::add_exit_hook(restore_terminal);
  alternate_active = 1;
  platform::write_all(STDOUT_FILENO, ansi::kEnterAlternateScreen);
  return true;
}

void leave_alternate_screen() {
  if (!alternate_active) return;
  alternate_active = 0;
  platform::write_all(STDOUT_FILENO, ansi::kLeaveAlternateScreen);
}

std::optional<TerminalSize> terminal_size() {
  winsize size = {};
  if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return std::nullopt;
  if (size.ws_col == 0 || size.ws_row == 0) return std::nullopt;  // a terminal that tells none
  return TerminalSize{size.ws_col, size.ws_row};
}

void restore_terminal() {
  if (raw_active) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    raw_active = 0;
  }
  // The shell's screen first: the resets below then act on it.
  leave_alternate_screen();
  // Plain lines got no sequence, so none is undone; NO_COLOR got no colour.
  platform::ConsoleMode mode = platform::console_mode();
  if (screen_dirty && mode != platform::ConsoleMode::kPlain) {
    if (mode != platform::ConsoleMode::kNoColour)
      platform::write_all(STDOUT_FILENO, ansi::kResetAttributes);
    platform::write_all(STDOUT_FILENO, ansi::kShowCursor);
    if (shape_dirty) platform::write_all(STDOUT_FILENO, ansi::kTerminalCursorShape);
  }
  screen_dirty = 0;
  shape_dirty = 0;
}

}  // namespace terminal
