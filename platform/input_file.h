// A regular file opened for reading piece by piece at any offset, so that a
// program reads a file of any size in a buffer of its own choosing. Closed
// when the object goes. Not safe to share between threads.
#ifndef PLATFORM_INPUT_FILE_H_
#define PLATFORM_INPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos_error.h"

namespace platform {

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `path` (a Linux path) the way open_regular_file() does: a
  // directory, a device, FIFO or socket is refused.
  IoStatus open(const std::string& path);
  // Appends to `out` up to `size` bytes from `offset`: fewer only at the end
  // of the file. Short reads are read on and EINTR is retried.
  // REQUIRES: open() succeeded.
  IoStatus read_at(uint64_t offset, size_t size, std::string* out);

 private:
  int fd_ = -1;
};

}  // namespace platform

#endif  // PLATFORM_INPUT_FILE_H_
