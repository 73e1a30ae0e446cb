/*
 * Reads and writes fixed-size records at offsets computed from a record number, so the
 * descriptor's own file position is never used. open and create resolve the DOS name, check that
 * writing is allowed and hand over to open_path, which sets fd_ and puts index_ at 0. read,
 * read_records and write work at index_ and advance it only on full success; read_at leaves it
 * alone.
 */
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/fd_io.h"
#include "platform/files.h"

namespace platform {
namespace {

// Refuses to write what DOS would not let be written: an existing read-only
// file, a directory, a device or FIFO. A missing name passes.
IoStatus refuse_writing(const std::string& path) {
  FileInfo info;
  IoStatus found = file_info(path, &info);
  // A refused link is returned as it is, which keeps its explanation. Any other failed look, a
  // missing file included, passes here and is left for the open to report.
  if (found.link_refused()) return found;
  return found.ok() ? check_replaceable(info) : IoStatus::Ok();
}

}  // namespace

RecordFile::~RecordFile() { close(); }

IoStatus RecordFile::open(std::string_view name, Mode mode) {
  // An object can be reused: the earlier file is closed first, and the error for "not open" is
  // ignored.
  close();
  std::string path = resolve_dos_path(name);
  bool writing = mode == Mode::kReadWrite;
  if (writing) {
    if (IoStatus refused = refuse_writing(path); !refused.ok()) return refused;
  }
  return open_path(path, writing ? O_RDWR : O_RDONLY);
}

IoStatus RecordFile::create(std::string_view name) {
  close();
  std::string path = resolve_dos_path(name);
  // This must come before open_path, because O_TRUNC empties the file as part of opening it.
  if (IoStatus refused = refuse_writing(path); !refused.ok()) return refused;
  return open_path(path, O_RDWR | O_CREAT | O_TRUNC);
}

IoStatus RecordFile::open_path(const std::string& path, int flags) {
  if (IoStatus opened = open_regular_file(path, flags, &fd_); !opened.ok()) return opened;
  index_ = 0;
  return IoStatus::Ok();
}

IoStatus RecordFile::close() {
  if (fd_ < 0) return IoStatus::Dos(kDosFileNotOpen);
  int rc = ::close(fd_);
  // Cleared even when close fails, so that the destructor cannot close a number that may by then
  // belong to another file.
  fd_ = -1;
  return rc == 0 ? IoStatus::Ok() : IoStatus::FromErrno(errno, IoKind::kWrite);
}

// The division rounds down: with records of 64 bytes, a file of 130 bytes has 2.
IoStatus RecordFile::size(int64_t* records) const {
  if (fd_ < 0) return IoStatus::Dos(kDosFileNotOpen);
  struct stat st;
  if (fstat(fd_, &st) != 0) return IoStatus::FromErrno(errno, IoKind::kRead);
  *records = static_cast<int64_t>(st.st_size) / static_cast<int64_t>(record_size_);
  return IoStatus::Ok();
}

IoStatus RecordFile::seek(int64_t index) {
  if (fd_ < 0) return IoStatus::Dos(kDosFileNotOpen);
  if (index < 0) return IoStatus::Dos(kDosReadFault);
  // The end of the file is not checked here; a read from beyond it gives kDosReadFault.
  index_ = index;
  return IoStatus::Ok();
}

IoStatus RecordFile::read(void* dst) { return read_records(dst, 1); }

IoStatus RecordFile::read_records(void* dst, size_t count) {
  if (fd_ < 0) return IoStatus::Dos(kDosFileNotOpen);
  size_t want = count * record_size_;
  size_t done = 0;
  int64_t at = index_ * static_cast<int64_t>(record_size_);
  if (int failed = pread_full(fd_, dst, want, at, &done); failed != 0) {
    return IoStatus::FromErrno(failed, IoKind::kRead);
  }
  // index_ stays put on a short read, though `dst` may already hold part of the data.
  if (done < want) return IoStatus::Dos(kDosReadFault);  // the file ends inside a record
  index_ += static_cast<int64_t>(count);
  return IoStatus::Ok();
}

// A position at or past the end is no error: `done` stays 0 and *whole becomes false.
IoStatus RecordFile::read_at(int64_t index, void* dst, bool* whole) const {
  if (fd_ < 0) return IoStatus::Dos(kDosFileNotOpen);
  if (index < 0) return IoStatus::Dos(kDosReadFault);
  size_t done = 0;
  int64_t at = index * static_cast<int64_t>(record_size_);
  if (int failed = pread_full(fd_, dst, record_size_, at, &done); failed != 0) {
    return IoStatus::FromErrno(failed, IoKind::kRead);
  }
  *whole = done == record_size_;
  return IoStatus::Ok();
}

IoStatus RecordFile::write(const void* src) {
  if (fd_ < 0) return IoStatus::Dos(kDosFileNotOpen);
  const char* p = static_cast<const char*>(src);
  size_t done = 0;
  off_t at = static_cast<off_t>(index_ * static_cast<int64_t>(record_size_));
  while (done < record_size_) {
    // A short write goes on where it stopped: for record 3 of 128 bytes, `at` is 384, and if 100
    // bytes went out, the next call writes 28 at 484.
    ssize_t put = pwrite(fd_, p + done, record_size_ - done, at + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return IoStatus::FromErrno(errno, IoKind::kWrite);
    // Without this, a write that makes no progress would loop forever.
    if (put == 0) return IoStatus::Dos(kDosWriteFault);
    done += static_cast<size_t>(put);
  }
  ++index_;
  return IoStatus::Ok();
}

}  // namespace platform
