// A program that this one starts and feeds through a pipe on its standard
// input, its other streams shared: a pager. No shell comes between, so
// nothing in the arguments is taken as shell syntax. Not safe to share
// between threads.
#ifndef PLATFORM_PIPED_CHILD_H_
#define PLATFORM_PIPED_CHILD_H_

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PipedChild {
 public:
  PipedChild() = default;
  // Waits for a child still running.
  ~PipedChild();
  PipedChild(const PipedChild&) = delete;
  PipedChild& operator=(const PipedChild&) = delete;

  // Starts `argv` (argv[0] looked up on PATH); returns false with the
  // system's text in `*error` when it cannot be started.
  // REQUIRES: argv is not empty.
  bool start(const std::vector<std::string>& argv, std::string* error);
  // Gives `bytes` to the child; false once it reads no more (it quit).
  bool write(std::string_view bytes);
  // Closes the pipe and waits for the child; returns its exit status, or
  // 128 plus the signal that ended it.
  int finish();

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
};

}  // namespace platform

#endif  // PLATFORM_PIPED_CHILD_H_
