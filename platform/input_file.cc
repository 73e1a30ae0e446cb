/*
 * Reads pieces of a regular file through a descriptor the object owns until reopened or destroyed.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/fd_io.h"
#include "platform/files.h"

namespace platform {

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

IoStatus InputFile::open(const std::string& path) {
  if (fd_ >= 0) close(fd_);
  return open_regular_file(path, O_RDONLY, &fd_);
}

IoStatus InputFile::read_at(uint64_t offset, size_t size, std::string* out) {
  size_t start = out->size();
  out->resize(start + size);
  size_t got = 0;
  int failed = pread_full(fd_, out->data() + start, size, static_cast<int64_t>(offset), &got);
  // Drops the unfilled tail, on failure too: 3 bytes held, 10 asked and 4 got leave 7.
  out->resize(start + got);
  return failed != 0 ? IoStatus::FromErrno(failed, IoKind::kRead) : IoStatus::Ok();
}

}  // namespace platform
