#include "platform/display_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/dos_path.h"

namespace platform {
namespace {

// The temporaries of the display files now open, for the signal handlers.
// A program has one or two display files open at a time.
constexpr int kSlots = 4;
char pending_names[kSlots][PATH_MAX];
volatile sig_atomic_t pending_used[kSlots];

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

mode_t default_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

DisplayFile::~DisplayFile() { abandon(); }

bool DisplayFile::create(std::string_view name) {
  abandon();
  error_ = 0;
  path_ = resolve_dos_path(name);
  // A link is followed, so the board's own file is the one replaced.
  char real[PATH_MAX];
  struct stat st;
  if (lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
      realpath(path_.c_str(), real) != nullptr) {
    path_ = real;
  }
  mode_t mode = default_mode();
  if (stat(path_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error_ = EISDIR;
      return false;
    }
    if ((st.st_mode & S_IWUSR) == 0) {
      error_ = EACCES;  // read-only, as DOS sees it, whoever runs us
      return false;
    }
    mode = st.st_mode & 07777;
  }
  size_t slash = path_.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  temp_ = dir + "." + base + ".XXXXXX";
  fd_ = mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    temp_.clear();
    return false;
  }
  note_pending(temp_);
  if (fchmod(fd_, mode) != 0) {
    error_ = errno;
    abandon();
    return false;
  }
  out_.reset(fd_);
  return true;
}

void DisplayFile::write(std::string_view bytes) { out_.write(bytes); }

bool DisplayFile::commit() {
  if (fd_ < 0) {
    if (error_ == 0) error_ = EBADF;
    return false;
  }
  bool ok = out_.flush();
  if (!ok) error_ = out_.error();
  if (ok && fsync(fd_) != 0 && errno != EINVAL) {
    ok = false;
    error_ = errno;
  }
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error_ = errno;
  }
  if (ok && rename(temp_.c_str(), path_.c_str()) != 0) {
    ok = false;
    error_ = errno;
  }
  if (!ok) {
    unlink(temp_.c_str());
  }
  forget_pending(temp_);
  temp_.clear();
  return ok;
}

void DisplayFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    forget_pending(temp_);
  }
  temp_.clear();
  out_.reset(-1);
}

void remove_unfinished_display_files() {
  for (int i = 0; i < kSlots; ++i) {
    if (pending_used[i] != 0) {
      unlink(pending_names[i]);
      pending_used[i] = 0;
    }
  }
}

}  // namespace platform
