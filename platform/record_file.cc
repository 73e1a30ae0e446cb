#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/files.h"

namespace platform {
namespace {

// Returns the refusal of an open: a directory or a read-only file, as DOS
// sees them; ok when the path is fine, and the missing name's status when
// it does not exist.
IoStatus refuse_open(const std::string& path, bool for_writing, bool* missing) {
  FileInfo info;
  IoStatus status = file_info(path, &info);
  *missing = !status.ok();
  if (*missing) return status;
  if (info.directory) return IoStatus::FromErrno(EISDIR, IoKind::kOpen);
  if (!info.regular) return IoStatus::Refused(kNotARegularFile);
  if (for_writing && is_read_only(info)) return IoStatus::FromErrno(EACCES, IoKind::kOpen);
  return IoStatus::Ok();
}

// Refuses an open descriptor that is no regular file.
IoStatus judge_opened(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return IoStatus::FromErrno(errno, IoKind::kOpen);
  if (S_ISDIR(st.st_mode)) return IoStatus::FromErrno(EISDIR, IoKind::kOpen);
  if (!S_ISREG(st.st_mode)) return IoStatus::Refused(kNotARegularFile);
  return IoStatus::Ok();
}

}  // namespace

RecordFile::~RecordFile() { close(); }

IoStatus RecordFile::open(std::string_view name, Mode mode) {
  close();
  std::string path = resolve_dos_path(name);
  bool writing = mode == Mode::kReadWrite;
  bool missing = false;
  if (IoStatus refused = refuse_open(path, writing, &missing); !refused.ok()) return refused;
  // Without blocking, and judged again once open: the name may have changed
  // meanwhile, and a FIFO would wait in open() for ever.
  return open_path(path, writing ? O_RDWR : O_RDONLY);
}

IoStatus RecordFile::create(std::string_view name) {
  close();
  std::string path = resolve_dos_path(name);
  bool missing = false;
  IoStatus refused = refuse_open(path, true, &missing);
  if (!missing && !refused.ok()) return refused;
  if (missing && refused.dos == kDosPathNotFound) return refused;
  return open_path(path, O_RDWR | O_CREAT | O_TRUNC);
}

IoStatus RecordFile::open_path(const std::string& path, int flags) {
  fd_ = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd_ < 0) return IoStatus::FromErrno(errno, IoKind::kOpen);
  if (IoStatus judged = judge_opened(fd_); !judged.ok()) {
    ::close(fd_);
    fd_ = -1;
    return judged;
  }
  index_ = 0;
  return IoStatus::Ok();
}

IoStatus RecordFile::close() {
  if (fd_ < 0) return IoStatus::Dos(kDosFileNotOpen);
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0 ? IoStatus::Ok() : IoStatus::FromErrno(errno, IoKind::kWrite);
}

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
  index_ = index;
  return IoStatus::Ok();
}

IoStatus RecordFile::read(void* dst) { return read_records(dst, 1); }

IoStatus RecordFile::read_records(void* dst, size_t count) {
  if (fd_ < 0) return IoStatus::Dos(kDosFileNotOpen);
  char* p = static_cast<char*>(dst);
  size_t want = count * record_size_;
  size_t done = 0;
  off_t at = static_cast<off_t>(index_ * static_cast<int64_t>(record_size_));
  while (done < want) {
    ssize_t got = pread(fd_, p + done, want - done, at + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return IoStatus::FromErrno(errno, IoKind::kRead);
    if (got == 0) return IoStatus::Dos(kDosReadFault);  // the file ends inside a record
    done += static_cast<size_t>(got);
  }
  index_ += static_cast<int64_t>(count);
  return IoStatus::Ok();
}

IoStatus RecordFile::write(const void* src) {
  if (fd_ < 0) return IoStatus::Dos(kDosFileNotOpen);
  const char* p = static_cast<const char*>(src);
  size_t done = 0;
  off_t at = static_cast<off_t>(index_ * static_cast<int64_t>(record_size_));
  while (done < record_size_) {
    ssize_t put = pwrite(fd_, p + done, record_size_ - done, at + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return IoStatus::FromErrno(errno, IoKind::kWrite);
    if (put == 0) return IoStatus::Dos(kDosWriteFault);
    done += static_cast<size_t>(put);
  }
  ++index_;
  return IoStatus::Ok();
}

}  // namespace platform
