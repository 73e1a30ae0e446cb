#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/console_mode.h"
#include "platform/fd_io.h"
#include "text/safe_text.h"

namespace platform {
namespace {

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kMaxHooks = 8;

ExitHook hooks[kMaxHooks];
volatile sig_atomic_t hook_count = 0;
bool started = false;
bool was_set_id = false;
bool silenced = false;

// A program started set-user-ID or set-group-ID takes on the real user's
// and group's rights for good, before it opens anything: what it reads and
// writes is what that user may. The supplementary groups are already the
// real user's own. Ends the run when the rights cannot be given up.
void drop_set_id_rights() {
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (uid == geteuid() && gid == getegid()) return;
  was_set_id = true;
  if (setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0 || geteuid() != uid ||
      getegid() != gid) {
    static constexpr char kCannot[] = ": cannot give up the set-ID rights it was started with\n";
    write_all(STDERR_FILENO, program_invocation_short_name);
    write_all(STDERR_FILENO, kCannot);
    _exit(static_cast<int>(ExitCode::kFailure));
  }
}

std::terminate_handler previous_terminate = nullptr;

// A standard stream that was closed (`veskar >&-` from a script) would give
// its number to the first file opened; /dev/null takes the place instead.
void keep_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) continue;
    int opened = open("/dev/null", O_RDWR);
    if (opened != fd) {
      if (opened >= 0) close(opened);
      return;
    }
  }
}

// Dies of `sig`, so the parent sees the honest cause.
void die_of(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

void on_signal(int sig) {
  int saved_errno = errno;
  run_exit_hooks();
  die_of(sig);
  errno = saved_errno;
}

void on_terminate() {
  run_exit_hooks();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

void write_stderr_line(std::string line) {
  line += "\n";
  write_all(STDERR_FILENO, line);
}

}  // namespace

void start_program() {
  if (started) return;
  started = true;
  drop_set_id_rights();
  keep_standard_streams();
  console_mode();  // decided once, before any output and any handler needs it
  std::setlocale(LC_CTYPE, "");
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  struct sigaction action = {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  for (int sig : kFatalSignals) sigaddset(&action.sa_mask, sig);
  for (int sig : kFatalSignals) {
    struct sigaction old = {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // nohup and friends keep their wish
    sigaction(sig, &action, nullptr);
  }
  std::atexit(run_exit_hooks);
  previous_terminate = std::set_terminate(on_terminate);
}

bool started_set_id() { return was_set_id; }

std::vector<std::string> arguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

bool silence_standard_output() {
  std::fflush(stdout);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return false;
  bool moved = null == STDOUT_FILENO || dup2(null, STDOUT_FILENO) == STDOUT_FILENO;
  if (null != STDOUT_FILENO) close(null);
  silenced = silenced || moved;
  return moved;
}

bool output_silenced() { return silenced; }

void add_exit_hook(ExitHook hook) {
  for (int i = 0; i < hook_count; ++i) {
    if (hooks[i] == hook) return;
  }
  if (hook_count >= kMaxHooks) std::abort();  // a fixed, small set of components registers
  hooks[hook_count] = hook;
  hook_count = hook_count + 1;  // published only once the slot is filled
}

void run_exit_hooks() {
  int count = hook_count;
  hook_count = 0;  // each hook runs once, also when the end comes twice (a signal during exit)
  for (int i = count - 1; i >= 0; --i) hooks[i]();
}

void runtime_error_exit(int number, std::string_view location) {
  run_exit_hooks();
  std::string line = program_invocation_short_name;
  line += ": Runtime error " + std::to_string(number) + " at ";
  line.append(location);
  write_stderr_line(line + ".");
  std::exit(number);
}

void interrupt_exit() {
  run_exit_hooks();
  die_of(SIGINT);
  _exit(128 + SIGINT);  // not reached: SIGINT's default action ends the program
}

void warn(std::string_view message) {
  std::string line = program_invocation_short_name;
  line += ": ";
  line += text::safe_name(message);  // it may name a file, or carry a setting
  write_stderr_line(line);
}

}  // namespace platform
