#include "platform/file_writer.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {
constexpr size_t kFlushAt = 64 * 1024;
}

void FileWriter::reset(int fd) {
  fd_ = fd;
  error_ = 0;
  buf_.clear();
}

void FileWriter::write(std::string_view bytes) {
  if (error_ != 0) return;
  buf_.append(bytes);
  if (buf_.size() >= kFlushAt) flush();
}

bool FileWriter::flush() {
  if (error_ == 0 && fd_ < 0 && !buf_.empty()) error_ = EBADF;
  size_t done = 0;
  while (error_ == 0 && done < buf_.size()) {
    ssize_t n = ::write(fd_, buf_.data() + done, buf_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
    } else if (n == 0) {
      error_ = ENOSPC;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  buf_.clear();
  return error_ == 0;
}

}  // namespace platform
