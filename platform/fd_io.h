// The one loop that writes a whole buffer to a file descriptor, shared by
// display files, the console, the terminal's restore and the exit reports.
#ifndef PLATFORM_FD_IO_H_
#define PLATFORM_FD_IO_H_

#include <cstddef>
#include <string_view>

namespace platform {

// Writes all `size` bytes at `data` to `fd`, going on after EINTR and short
// writes. Returns 0, or the errno of the failure (ENOSPC when the system
// takes no byte). Async-signal-safe.
int write_all(int fd, const char* data, size_t size);
inline int write_all(int fd, std::string_view bytes) {
  return write_all(fd, bytes.data(), bytes.size());
}

}  // namespace platform

#endif  // PLATFORM_FD_IO_H_
