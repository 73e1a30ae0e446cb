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

namespace {

// Calls `read_some(at, count, done)` (a read of `count` bytes into `at`, the
// `done` bytes before it already read) until it has `size` bytes, the file
// ends or a read fails.
template <typename ReadSome>
int read_until_full(ReadSome read_some, void* data, size_t size, size_t* got) {
  char* p = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = read_some(p + done, size - done, done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *got = done;
      return n < 0 ? errno : 0;
    }
    done += static_cast<size_t>(n);
  }
  *got = done;
  return 0;
}

}  // namespace

int read_full(int fd, void* data, size_t size, size_t* got) {
  return read_until_full([fd](char* at, size_t count, size_t) { return ::read(fd, at, count); },
                         data, size, got);
}

int pread_full(int fd, void* data, size_t size, int64_t offset, size_t* got) {
  return read_until_full(
      [fd, offset](char* at, size_t count, size_t done) {
        return ::pread(fd, at, count, static_cast<off_t>(offset + static_cast<int64_t>(done)));
      },
      data, size, got);
}

}  // namespace platform
