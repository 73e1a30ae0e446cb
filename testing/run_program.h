// Runs a built program the way a sysop does: in a directory of its own, with
// the clock set by libfaketime, input from a pipe, both outputs captured.
#ifndef TESTING_RUN_PROGRAM_H_
#define TESTING_RUN_PROGRAM_H_

#include <string>
#include <vector>

namespace testing_support {

// Each field has its default, so that a test names only those it sets:
// {.faketime = "2026-03-15 10:30:00", .env = {"LC_ALL=C"}}.
struct RunOptions {
  std::string cwd{};       // directory to run in
  std::string faketime{};  // "2026-03-15 10:30:00", or empty for the real clock
  std::string input{};     // bytes on standard input
  // Entries "NAME=value" that set or replace one, and "NAME" that removes one.
  std::vector<std::string> env{};
  std::string shell_prefix{};  // run through `sh -c "PREFIX exec ..."` (ulimit and the like)
  // As under `env -i` (cron): none of the test's own environment, no TERM and
  // no LANG; only TZ, the clock, the sanitizers' options and `env`.
  bool bare_environment = false;
};

struct RunResult {
  int exit_code = -1;  // 128 + signal when killed by one
  std::string out;
  std::string err;
};

// Returns the environment entries that set a program's clock with libfaketime
// to `when` ("2026-03-15 10:30:00"; the clock runs on from there). The library
// is preloaded directly rather than through the faketime wrapper, whose shared
// semaphores outlive a killed run and then break a later one. The library is
// the one the build found, or $FAKETIME_LIB when set.
std::vector<std::string> faketime_env(const std::string& when);

// Removes what libfaketime keeps for the process `pid` in /dev/shm. It
// removes it itself at exit, but not when the process dies of a signal or
// execs; left there, it fails the next process that gets the same number
// ("shm_open failed"). Called for every program a test starts, in the child
// before it execs and once it has ended. Async-signal-safe.
void remove_faketime_leftovers(int pid);

// Runs `program` with `args`. TZ is UTC, LANG is C and TERM is xterm (the
// console's bytes as on a terminal, though standard output is a pipe) unless
// `env` says otherwise; NO_COLOR is not passed on.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options);

// Runs `program` with `args` in the directory `dir`, the rest as `options`
// says (its cwd is replaced): the common call of a test, as in
// run_in(dir.path(), BIN_CALLERS, {}, {.faketime = "2026-03-05 15:00:00"}).
RunResult run_in(const std::string& dir, const std::string& program,
                 const std::vector<std::string>& args, RunOptions options = {});

}  // namespace testing_support

#endif  // TESTING_RUN_PROGRAM_H_
