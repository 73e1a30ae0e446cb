/*
 * Gathers bytes in a string and passes them to write_all() once 64 KiB are waiting or flush() is
 * called; after an error, writes are ignored until reset().
 */
#include "platform/file_writer.h"

#include <cerrno>

#include "platform/fd_io.h"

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
  if (error_ == 0) error_ = write_all(fd_, buf_);
  buf_.clear();
  return error_ == 0;
}

}  // namespace platform
