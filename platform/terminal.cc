/*
 * Switches the terminal to raw key input and undoes its changes on the way out. Flags record what
 * was changed, and restore_terminal undoes just that and clears them. Signals, normal exit,
 * terminate and the two error exits all lead there, so a second pass, such as the exit hook after
 * an error exit, finds nothing left to do.
 */
#include "platform/terminal.h"

#include "platform/display_file.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace platform {
namespace {

constexpr char kResetSequence[] = "\x1b[0m\x1b[?25h";
constexpr char kResetShape[] = "\x1b[0 q";
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The settings as found, meaningful only while raw_active is set.
termios saved_termios;
volatile sig_atomic_t started = 0;
// The flags are sig_atomic_t because on_signal, through restore_terminal, reads and clears them in
// the middle of other code.
volatile sig_atomic_t raw_active = 0;
volatile sig_atomic_t screen_dirty = 0;
volatile sig_atomic_t shape_dirty = 0;
std::terminate_handler previous_terminate = nullptr;

// A short write continues where it stopped and an interrupted one is retried; any other failure
// drops the rest. Only write is called, so this can run inside on_signal.
void write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void on_signal(int sig) {
  int saved_errno = errno;
  restore_terminal();
  remove_unfinished_display_files();
  // Die of the same signal, so the parent sees the honest cause.
  signal(sig, SIG_DFL);
  // A signal is blocked while its handler runs, so without this raise would only leave it pending
  // until the handler returns.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  errno = saved_errno;
}

void restore_at_exit() {
  restore_terminal();
  remove_unfinished_display_files();
}

void restore_on_terminate() {
  restore_terminal();
  if (previous_terminate != nullptr) previous_terminate();
  // Reached when there was no earlier handler or it returned; a terminate handler must not return.
  std::abort();
}

}  // namespace

void start_terminal() {
  if (started) return;
  started = 1;
  struct sigaction action = {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (int sig : kSignals) {
    struct sigaction old = {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // nohup and friends keep their wish
    sigaction(sig, &action, nullptr);
  }
  std::atexit(restore_at_exit);
  previous_terminate = std::set_terminate(restore_on_terminate);
}

bool enter_raw_mode() {
  start_terminal();
  if (raw_active) return true;
  termios current;
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &current) != 0) return false;
  saved_termios = current;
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
  start_terminal();
  screen_dirty = 1;
  // restore_terminal looks at shape_dirty only when screen_dirty is set, so the shape flag is
  // never set alone.
  if (cursor_shape) shape_dirty = 1;
}

void restore_terminal() {
  if (raw_active) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    raw_active = 0;
  }
  if (screen_dirty) {
    write_all(STDOUT_FILENO, kResetSequence, sizeof kResetSequence - 1);
    if (shape_dirty) write_all(STDOUT_FILENO, kResetShape, sizeof kResetShape - 1);
    screen_dirty = 0;
    shape_dirty = 0;
  }
}

void runtime_error_exit(int number, std::string_view location) {
  restore_terminal();
  std::string line = "Runtime error " + std::to_string(number) + " at ";
  line.append(location);
  line += ".\n";
  write_all(STDERR_FILENO, line.data(), line.size());
  std::exit(number);
}

void fatal_exit(std::string_view message, int code) {
  restore_terminal();
  std::string line = program_invocation_short_name;
  line += ": ";
  line.append(message);
  line += "\n";
  write_all(STDERR_FILENO, line.data(), line.size());
  std::exit(code);
}

}  // namespace platform
