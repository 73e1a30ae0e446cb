// Runs a piece of a test in a child process of its own, for what must end a
// process (an exit, a signal) or change its limits without touching the test.
#ifndef TESTING_IN_CHILD_H_
#define TESTING_IN_CHILD_H_

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// Runs `body` in a forked child, which then exits with 0 unless `body` ended
// it otherwise. Returns the child's wait status.
template <typename Body>
int in_child(Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace testing_support

#endif  // TESTING_IN_CHILD_H_
