// The one loop that writes a whole buffer to a file descriptor, shared by
// display files, the console, the terminal's restore and the exit reports,
// and the loops that read a whole block of a file, shared by every read of
// a file: a read may return less than asked (network file systems, FUSE, a
// signal) without the file ending there.
#ifndef PLATFORM_FD_IO_H_
#define PLATFORM_FD_IO_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// Writes all `size` bytes at `data` to `fd`, going on after EINTR and short
// writes. Returns 0, or the errno of the failure (ENOSPC when the system
// takes no byte). Async-signal-safe.
int write_all(int fd, const char* data, size_t size);
inline int write_all(int fd, std::string_view bytes) {
  return write_all(fd, bytes.data(), bytes.size());
}

// Reads `size` bytes from `fd` into `data`, going on after EINTR and short
// reads until it has them all, the file ends or a read fails. Sets *got to
// the bytes read, those before a failure included. Returns 0, or the errno
// of the failure.
int read_full(int fd, void* data, size_t size, size_t* got);
// The same at `offset`, the descriptor's own offset left as it was.
int pread_full(int fd, void* data, size_t size, int64_t offset, size_t* got);

}  // namespace platform

#endif  // PLATFORM_FD_IO_H_
