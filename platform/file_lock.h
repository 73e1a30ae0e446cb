// An advisory lock on a whole file (flock), by which two runs of a program
// take turns with a file that both read and then replace by rename. The lock
// belongs to an open descriptor of its own: closing another descriptor of
// the same file does not drop it (as it would a POSIX record lock), and a
// lock taken on a replacement before it gets its name comes with it. Only
// processes that lock the file themselves are kept out. Not thread-safe.
#ifndef PLATFORM_FILE_LOCK_H_
#define PLATFORM_FILE_LOCK_H_

#include <string>

#include "platform/dos_error.h"

namespace platform {

// The reason given when another process held the lock for the whole wait.
inline constexpr char kLockHeld[] = "Locked by another process";

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;

  // Locks the existing file at the Linux path `path`, waiting up to
  // `wait_ms` for a process that holds it. When the name was given to a new
  // file meanwhile (a rename over the one locked), the new file is locked
  // instead. Returns the failure of the open (a directory, device, FIFO or
  // socket is refused without blocking), or Refused(kLockHeld) when the
  // wait runs out. A signal ends the wait as it ends the run.
  IoStatus acquire(const std::string& path, int wait_ms);
  // Locks the file open at `fd` without waiting, through a descriptor of its
  // own: for a new file that no other process can see yet (one about to be
  // renamed over the locked one). `fd` stays the caller's.
  IoStatus adopt(int fd);
  // Lets go of the lock; nothing when none is held.
  void release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform

#endif  // PLATFORM_FILE_LOCK_H_
