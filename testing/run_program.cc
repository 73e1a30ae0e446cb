/*
 * Runs a program as a child process and returns its exit code and what it wrote. The argument
 * list, environment and pipes are built first; then the child takes the pipe ends as its standard
 * streams and execs, while the parent feeds input and gathers both outputs in one poll loop. The
 * clock's entries join the environment before the caller's own, which can therefore replace them.
 */
#include "testing/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace testing_support {
namespace {

// Close-on-exec keeps these ends out of programs that other threads start, where a stray write end
// would hold back end-of-file. The copies dup2 makes do not carry the flag.
void make_pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

}  // namespace

std::vector<std::string> faketime_env(const std::string& when) {
  // The build finds the library once; FAKETIME_LIB names another.
  std::string lib = FAKETIME_LIBRARY;
  if (const char* given = std::getenv("FAKETIME_LIB")) lib = given;
  if (access(lib.c_str(), R_OK) != 0) {
    throw std::runtime_error("libfaketime not readable at \"" + lib +
                             "\" (install the faketime package and configure again)");
  }
  // "2026-03-15 10:30:00" becomes "@2026-03-15 10:30:00"; a value that already starts with @, + or
  // - goes through unchanged.
  bool relative = !when.empty() && (when[0] == '@' || when[0] == '+' || when[0] == '-');
  return {"LD_PRELOAD=" + lib, "FAKETIME=" + (relative ? when : "@" + when)};
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  std::vector<std::string> argv;
  if (!options.shell_prefix.empty()) {
    // sh takes the word after the command as $0 and the rest as "$@", so the program and its
    // arguments are not parsed again. The exec keeps the pid, so the wait below is for the program
    // itself.
    std::string cmd = options.shell_prefix + "; exec \"$0\" \"$@\"";
    argv = {"/bin/sh", "-c", cmd};
  }
  argv.push_back(program);
  argv.insert(argv.end(), args.begin(), args.end());

  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr && !options.bare_environment; ++e) {
    std::string v(*e);
    if (v.rfind("TZ=", 0) == 0 || v.rfind("LANG=", 0) == 0 || v.rfind("LC_", 0) == 0) continue;
    // The console's bytes depend on these; a test gives them as it means them.
    if (v.rfind("TERM=", 0) == 0 || v.rfind("NO_COLOR=", 0) == 0) continue;
    env.push_back(v);
  }
  env.push_back("TZ=UTC");
  // libfaketime is preloaded ahead of the sanitizer runtime in sanitized builds.
  env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  if (!options.bare_environment) {
    env.push_back("LANG=C");
    env.push_back("TERM=xterm");
  }
  if (!options.faketime.empty()) {
    for (const std::string& e : faketime_env(options.faketime)) env.push_back(e);
  }
  for (const std::string& e : options.env) {
    // "TERM=dumb" first drops the TERM set above and is then appended; plain "TERM" has no '=', so
    // it is only dropped.
    std::string name = e.substr(0, e.find('='));
    std::erase_if(env, [&](const std::string& v) { return v.substr(0, v.find('=')) == name; });
    if (e.find('=') != std::string::npos) env.push_back(e);
  }

  int in[2], out[2], err[2];
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);
  // Everything the child needs is made before the fork: tests run programs
  // from several threads, and a child that allocates could wait for ever on
  // a lock that another thread held at the fork.
  std::vector<char*> cargv, cenv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    remove_faketime_leftovers(getpid());
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    // An ignored signal stays ignored across exec, and the parent ignores SIGPIPE below, so the
    // child goes back to the default.
    signal(SIGPIPE, SIG_DFL);
    execvpe(cargv[0], cargv.data(), cenv.data());
    _exit(127);
  }
  // While the parent held a write end of an output pipe, read would never report end-of-file and
  // the loop would not finish.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  signal(SIGPIPE, SIG_IGN);

  RunResult result;
  size_t sent = 0;
  if (options.input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  bool out_open = true, err_open = true;
  while (out_open || err_open) {
    // poll skips a negative descriptor and leaves its revents 0, so an output already closed is
    // passed over.
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    nfds_t n = in[1] >= 0 ? 3 : 2;
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    char buf[65536];
    for (int i = 0; i < 2; ++i) {
      // A hang-up without data sets no POLLIN but must still reach read, whose 0 closes this
      // output.
      if (fds[i].revents == 0) continue;
      ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got <= 0) {
        close(fds[i].fd);
        (i == 0 ? out_open : err_open) = false;
        (i == 0 ? out[0] : err[0]) = -1;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(got));
      }
    }
    if (n == 3 && fds[2].revents != 0) {
      ssize_t w = write(in[1], options.input.data() + sent, options.input.size() - sent);
      if (w > 0) sent += static_cast<size_t>(w);
      // Closing after the last byte gives the child end-of-file; a failed write, as when the child
      // has stopped reading, ends the feeding.
      if (w < 0 || sent == options.input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
  }
  if (in[1] >= 0) close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  remove_faketime_leftovers(pid);
  return result;
}

void remove_faketime_leftovers(int pid) {
  char digits[16];
  int n = 0;
  // Digits come out last first: 305 is stored as 5, 0, 3 and copied backwards below. Done by hand
  // because std::to_string may allocate, which the forked child must not do.
  for (unsigned v = static_cast<unsigned>(pid); n == 0 || v > 0; v /= 10) {
    digits[n++] = static_cast<char>('0' + v % 10);
  }
  for (const char* name : {"/dev/shm/faketime_shm_", "/dev/shm/sem.faketime_sem_"}) {
    char path[64];
    size_t at = 0;
    while (name[at] != '\0') path[at] = name[at], ++at;
    for (int i = n - 1; i >= 0; --i) path[at++] = digits[i];
    path[at] = '\0';
    unlink(path);
  }
}

RunResult run_in(const std::string& dir, const std::string& program,
                 const std::vector<std::string>& args, RunOptions options) {
  options.cwd = dir;
  return run_program(program, args, options);
}

}  // namespace testing_support
