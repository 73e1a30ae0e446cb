// A file of fixed-size records, the way the old board programs kept their
// settings and user files: read, write and seek by record number, size in
// whole records. Every operation returns an IoStatus with its DOS error
// number, so that a caller can latch or report it. Not safe to share
// between threads.
#ifndef PLATFORM_RECORD_FILE_H_
#define PLATFORM_RECORD_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace platform {

class RecordFile {
 public:
  enum class Mode { kRead, kReadWrite };

  explicit RecordFile(size_t record_size) : record_size_(record_size) {}
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens the existing file of the DOS-style name `name`. kReadWrite refuses
  // a read-only file (no owner write bit) with 5, whoever runs the program.
  IoStatus open(std::string_view name, Mode mode);
  // Creates the file, or cuts an existing one to length 0, for reading and
  // writing. A read-only file gives 5 and stays as it was.
  IoStatus create(std::string_view name);
  // Fails with 103 when the file was not open.
  IoStatus close();
  bool is_open() const { return fd_ >= 0; }

  // The number of whole records in the file; the bytes of an incomplete last
  // record do not count. Returns the DOS error number.
  IoStatus size(int64_t* records) const;
  // Moves to record `index`, counted from 0.
  IoStatus seek(int64_t index);
  // Reads one record into `dst` (record_size() bytes) and moves past it.
  // Returns 100 when the file ends before the record is complete.
  IoStatus read(void* dst);
  // Reads `count` records into `dst` (count * record_size() bytes) with as
  // few reads as the system allows, and moves past them. 100 when the file
  // ends before the last of them is complete.
  IoStatus read_records(void* dst, size_t count);
  // Reads record `index` (counted from 0) into `dst` with one read of the
  // system when it is whole, the current record left where it was. When the
  // file ends before that record is complete, returns Ok with *whole false.
  IoStatus read_at(int64_t index, void* dst, bool* whole) const;
  // Writes one record from `src` and moves past it.
  IoStatus write(const void* src);

  size_t record_size() const { return record_size_; }

 private:
  // Opens the Linux path `path` with `flags` (see open_regular_file).
  IoStatus open_path(const std::string& path, int flags);

  size_t record_size_;
  int fd_ = -1;
  int64_t index_ = 0;  // the current record
};

}  // namespace platform

#endif  // PLATFORM_RECORD_FILE_H_
