#include "platform/input_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
  while (got < size) {
    ssize_t n = pread(fd_, out->data() + start + got, size - got,
                      static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      out->resize(start + got);
      return IoStatus::FromErrno(err, IoKind::kRead);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out->resize(start + got);
  return IoStatus::Ok();
}

}  // namespace platform
