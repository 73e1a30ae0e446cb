#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/process.h"

namespace platform {
namespace {

// The temporaries not yet committed, for the exit hook. A program has one
// or two replacements under way at a time.
constexpr int kSlots = 4;
char pending_names[kSlots][PATH_MAX];
volatile sig_atomic_t pending_used[kSlots];

void remove_pending_temporaries() {
  for (int i = 0; i < kSlots; ++i) {
    if (pending_used[i] != 0) {
      unlink(pending_names[i]);
      pending_used[i] = 0;
    }
  }
}

void note_pending(const std::string& temp) {
  if (temp.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    if (pending_used[i] == 0) {
      std::memcpy(pending_names[i], temp.c_str(), temp.size() + 1);
      pending_used[i] = 1;
      return;
    }
  }
}

void forget_pending(const std::string& temp) {
  for (int i = 0; i < kSlots; ++i) {
    if (pending_used[i] != 0 && temp == pending_names[i]) pending_used[i] = 0;
  }
}

IoStatus write_failure(int err) { return IoStatus::FromErrno(err, IoKind::kWrite); }

}  // namespace

AtomicFile::~AtomicFile() { abandon(); }

IoStatus AtomicFile::start(const std::string& path, const KeptAttributes& kept) {
  abandon();
  path_ = path;
  size_t slash = path_.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  temp_ = dir + "." + base + ".XXXXXX";
  add_exit_hook(remove_pending_temporaries);
  // The fatal signals wait while the temporary is made and noted, so none
  // can leave it behind unnoted.
  sigset_t fatal, old;
  sigemptyset(&fatal);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&fatal, sig);
  sigprocmask(SIG_BLOCK, &fatal, &old);
  fd_ = mkostemp(temp_.data(), O_CLOEXEC);
  int err = errno;
  if (fd_ >= 0) note_pending(temp_);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (fd_ < 0) {
    temp_.clear();
    return IoStatus::FromErrno(err, IoKind::kOpen);
  }
  if (kept.owner && geteuid() == 0 && fchown(fd_, kept.uid, kept.gid) != 0) {
    // Only root may hand the file to its old owner; a failure there is no reason to stop.
  }
  if (fchmod(fd_, static_cast<mode_t>(kept.mode)) != 0) {
    IoStatus failed = write_failure(errno);
    abandon();
    return failed;
  }
  out_.reset(fd_);
  return IoStatus::Ok();
}

void AtomicFile::write(std::string_view bytes) { out_.write(bytes); }

IoStatus AtomicFile::commit() {
  if (fd_ < 0) return IoStatus::FromErrno(EBADF, IoKind::kWrite);
  IoStatus status;
  if (!out_.flush()) status = write_failure(out_.error());
  if (status.ok() && fsync(fd_) != 0 && errno != EINVAL) status = write_failure(errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && status.ok()) status = write_failure(errno);
  if (status.ok() && rename(temp_.c_str(), path_.c_str()) != 0) status = write_failure(errno);
  if (!status.ok()) unlink(temp_.c_str());
  forget_pending(temp_);
  temp_.clear();
  out_.reset(-1);
  return status;
}

void AtomicFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    forget_pending(temp_);
  }
  temp_.clear();
  out_.reset(-1);
}

IoStatus replace_file(const std::string& path, std::string_view contents,
                      const KeptAttributes& kept) {
  AtomicFile file;
  if (IoStatus started = file.start(path, kept); !started.ok()) return started;
  file.write(contents);
  return file.commit();
}

}  // namespace platform
