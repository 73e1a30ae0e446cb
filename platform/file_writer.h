// Buffered writes to a file descriptor in which every write is checked: the
// first failure is kept and reported by flush() and error().
#ifndef PLATFORM_FILE_WRITER_H_
#define PLATFORM_FILE_WRITER_H_

#include <string>
#include <string_view>

namespace platform {

class FileWriter {
 public:
  explicit FileWriter(int fd = -1) : fd_(fd) {}
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  void reset(int fd);
  void write(std::string_view bytes);
  // Writes out what is buffered. Returns false once any write has failed.
  bool flush();
  // The errno of the first failed write, 0 if none.
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
  std::string buf_;
};

}  // namespace platform

#endif  // PLATFORM_FILE_WRITER_H_
