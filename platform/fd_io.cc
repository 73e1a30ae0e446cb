/*
 * Repeats write() until the count reaches 0, so an empty buffer returns 0 without making a system
 * call.
 */
#include "platform/fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

int write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace platform
