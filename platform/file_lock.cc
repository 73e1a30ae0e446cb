#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/clock.h"
#include "platform/files.h"

namespace platform {
namespace {

// How often a wait tries the lock again.
constexpr int kRetryMs = 20;

// Returns true when `path` still leads to the file of `st`.
bool still_named(const std::string& path, const struct stat& st) {
  FileInfo now;
  return file_info(path, &now).ok() && now.device == st.st_dev && now.inode == st.st_ino;
}

}  // namespace

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

IoStatus FileLock::acquire(const std::string& path, int wait_ms) {
  release();
  int64_t deadline = monotonic_ms() + wait_ms;
  for (;;) {
    int fd = -1;
    if (IoStatus opened = open_regular_file(path, O_RDONLY, &fd); !opened.ok()) return opened;
    struct stat st;
    if (fstat(fd, &st) != 0) {
      IoStatus failed = IoStatus::FromErrno(errno, IoKind::kOpen);
      close(fd);
      return failed;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK || monotonic_ms() >= deadline) {
        IoStatus failed = errno == EWOULDBLOCK ? IoStatus::Refused(kLockHeld)
                                               : IoStatus::FromErrno(errno, IoKind::kOpen);
        close(fd);
        return failed;
      }
      sleep_ms(kRetryMs);
    }
    if (still_named(path, st)) {
      fd_ = fd;
      return IoStatus::Ok();
    }
    close(fd);  // replaced while we waited: the file now at `path` is the one to lock
  }
}

IoStatus FileLock::adopt(int fd) {
  release();
  int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return IoStatus::FromErrno(errno, IoKind::kOpen);
  while (flock(own, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    IoStatus failed = errno == EWOULDBLOCK ? IoStatus::Refused(kLockHeld)
                                           : IoStatus::FromErrno(errno, IoKind::kOpen);
    close(own);
    return failed;
  }
  fd_ = own;
  return IoStatus::Ok();
}

void FileLock::release() {
  if (fd_ < 0) return;
  flock(fd_, LOCK_UN);  // also when a descriptor shared with an adopted one stays open
  close(fd_);
  fd_ = -1;
}

}  // namespace platform
