#include "terminal/terminal.h"

#include <poll.h>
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
volatile sig_atomic_t window_watched = 0;
volatile sig_atomic_t window_changed = 0;
sigset_t unwatched_mask;  // the signal mask before the watch: poll_input waits with it

void on_window_change(int) { window_changed = 1; }

// Lets SIGWINCH through again; the handler stays and only sets the flag.
void stop_watching_window() {
  if (!window_watched) return;
  window_watched = 0;
  sigprocmask(SIG_SETMASK, &unwatched_mask, nullptr);
}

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
  // Once a run: the console notes every write.
  if (screen_dirty == 0) platform::add_exit_hook(restore_terminal);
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

void watch_window_size() {
  if (window_watched) return;
  platform::add_exit_hook(restore_terminal);
  struct sigaction action = {};
  action.sa_handler = on_window_change;  // no SA_RESTART: the wait ends
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGWINCH);
  sigprocmask(SIG_BLOCK, &held, &unwatched_mask);
  sigdelset(&unwatched_mask, SIGWINCH);
  window_watched = 1;
}

int poll_input(int fd, int timeout_ms) {
  pollfd p = {fd, POLLIN, 0};
  if (!window_watched) return poll(&p, 1, timeout_ms);
  timespec limit = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  return ppoll(&p, 1, timeout_ms < 0 ? nullptr : &limit, &unwatched_mask);
}

bool take_window_change() {
  if (!window_changed) return false;
  window_changed = 0;
  return true;
}

void restore_terminal() {
  stop_watching_window();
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
