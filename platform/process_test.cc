/*
 * Checks start-up and the ways a run ends by letting a child process go through each one, then
 * judging it by its wait status and the file it left behind. The ending has to happen in a child,
 * since it would take the test runner down too.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "testing/in_child.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::in_child;
using testing_support::TempDir;

// A hook is a plain function pointer without arguments, so the path reaches write_marker through
// this global, set before the child starts.
std::string marker_path;

void write_marker() {
  // O_APPEND makes every run of the hook visible: a second run would leave "xx", not "x".
  int fd = open(marker_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) {
    [[maybe_unused]] ssize_t n = write(fd, "x", 1);
    close(fd);
  }
}

TEST(Process, ExitHooksRunOnceOnEveryEnd) {
  struct Case {
    const char* name;
    void (*end)();
    bool by_signal;
  };
  const Case kCases[] = {
      {"exit", [] { std::exit(0); }, false},
      {"SIGTERM", [] { raise(SIGTERM); }, true},
      {"SIGINT", [] { raise(SIGINT); }, true},
      {"SIGHUP", [] { raise(SIGHUP); }, true},
      {"runtime error", [] { runtime_error_exit(101, "test"); }, false},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    marker_path = dir.file("marker");
    int status = in_child([&] {
      start_program();
      add_exit_hook(write_marker);
      add_exit_hook(write_marker);  // registered once
      c.end();
    });
    // The handler runs the hooks and then raises the signal again with its default action, so the
    // parent must see a death by signal, not an exit code.
    EXPECT_EQ(c.by_signal, WIFSIGNALED(status)) << c.name;
    EXPECT_EQ("x", dir.read("marker")) << c.name;
  }
}

TEST(Process, ClosedStandardStreamsAreNotHandedToFiles) {
  TempDir dir;
  std::string file = dir.file("opened");
  int status = in_child([&] {
    close(1);
    close(2);
    start_program();
    int fd = open(file.c_str(), O_WRONLY | O_CREAT, 0644);
    // open takes the lowest free number, which would be 1 here had start_program not filled 1 and
    // 2 with /dev/null.
    _exit(fd > 2 ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST(Process, RuntimeErrorReportsItsNumberAsExitCode) {
  int status = in_child([] {
    start_program();
    runtime_error_exit(100, "read_settings");
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(100, WEXITSTATUS(status));
}

}  // namespace
}  // namespace platform
