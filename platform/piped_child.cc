/*
 * Spawns a program with a pipe as its standard input, then feeds it and collects its status. start
 * leaves the write end in fd_ and the process in pid_, write sends bytes through fd_, and finish
 * closes the pipe before it waits; the destructor calls finish if nobody did.
 */
#include "platform/piped_child.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fd_io.h"

extern char** environ;

namespace platform {

PipedChild::~PipedChild() {
  if (pid_ > 0) finish();
}

bool PipedChild::start(const std::vector<std::string>& argv, std::string* error) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    *error = strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 loses close-on-exec, so standard input survives the exec while both pipe
  // ends made with O_CLOEXEC close there. A write end left open in the child would keep it from
  // ever seeing end of file.
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With a read end still open here, a child that quit would never cause EPIPE in write.
  close(ends[0]);
  if (failed != 0) {
    close(ends[1]);
    pid_ = -1;
    *error = strerror(failed);
    return false;
  }
  fd_ = ends[1];
  return true;
}

bool PipedChild::write(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (write_all(fd_, bytes) == 0) return true;
  close(fd_);  // EPIPE: the child quit reading, which ends the feeding
  fd_ = -1;
  return false;
}

int PipedChild::finish() {
  // Closing comes first: a child that reads to end of file would otherwise wait for more input
  // while waitpid waits for it.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace platform
