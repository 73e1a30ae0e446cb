#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/dos_path.h"

namespace platform {
namespace {

// Returns the DOS number for a refused open: a directory or a read-only
// file, as DOS sees them; 0 when the path is fine or missing.
int refuse_open(const std::string& path, bool for_writing) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return kDosAccessDenied;
  if (for_writing && (st.st_mode & S_IWUSR) == 0) return kDosAccessDenied;
  return 0;
}

// Returns the DOS number for a failed open: a missing file is 2, but 3 when
// it is its directory that is missing.
int open_error(const std::string& path, int err) {
  if (err == ENOENT) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  }
  return dos_error_from_errno(err, IoKind::kOpen);
}

}  // namespace

RecordFile::~RecordFile() { close(); }

int RecordFile::open(std::string_view name, Mode mode) {
  close();
  std::string path = resolve_dos_path(name);
  bool writing = mode == Mode::kReadWrite;
  if (int refused = refuse_open(path, writing)) return refused;
  fd_ = ::open(path.c_str(), (writing ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd_ < 0) return open_error(path, errno);
  index_ = 0;
  return kDosOk;
}

int RecordFile::create(std::string_view name) {
  close();
  std::string path = resolve_dos_path(name);
  if (int refused = refuse_open(path, true)) return refused;
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return open_error(path, errno);
  index_ = 0;
  return kDosOk;
}

int RecordFile::close() {
  if (fd_ < 0) return kDosFileNotOpen;
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0 ? kDosOk : dos_error_from_errno(errno, IoKind::kWrite);
}

int RecordFile::size(int64_t* records) const {
  if (fd_ < 0) return kDosFileNotOpen;
  struct stat st;
  if (fstat(fd_, &st) != 0) return dos_error_from_errno(errno, IoKind::kRead);
  *records = static_cast<int64_t>(st.st_size) / static_cast<int64_t>(record_size_);
  return kDosOk;
}

int RecordFile::seek(int64_t index) {
  if (fd_ < 0) return kDosFileNotOpen;
  if (index < 0) return kDosReadFault;
  index_ = index;
  return kDosOk;
}

int RecordFile::read(void* dst) {
  if (fd_ < 0) return kDosFileNotOpen;
  char* p = static_cast<char*>(dst);
  size_t done = 0;
  off_t at = static_cast<off_t>(index_ * static_cast<int64_t>(record_size_));
  while (done < record_size_) {
    ssize_t got = pread(fd_, p + done, record_size_ - done, at + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return dos_error_from_errno(errno, IoKind::kRead);
    if (got == 0) return kDosReadFault;  // the file ends inside the record
    done += static_cast<size_t>(got);
  }
  ++index_;
  return kDosOk;
}

int RecordFile::write(const void* src) {
  if (fd_ < 0) return kDosFileNotOpen;
  const char* p = static_cast<const char*>(src);
  size_t done = 0;
  off_t at = static_cast<off_t>(index_ * static_cast<int64_t>(record_size_));
  while (done < record_size_) {
    ssize_t put = pwrite(fd_, p + done, record_size_ - done, at + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return dos_error_from_errno(errno, IoKind::kWrite);
    if (put == 0) return kDosWriteFault;
    done += static_cast<size_t>(put);
  }
  ++index_;
  return kDosOk;
}

}  // namespace platform
