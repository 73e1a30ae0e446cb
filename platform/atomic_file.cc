#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/files.h"
#include "platform/path_walk.h"
#include "platform/process.h"

namespace platform {
namespace {

// The longest name a directory entry may have on the usual file systems.
constexpr size_t kNameMax = 255;
constexpr char kSuffix[] = ".XXXXXX";

// The named temporaries not yet renamed, each a name in the directory open
// as its descriptor, for the exit hook. A program has one or two
// replacements under way at a time.
constexpr int kSlots = 4;
char pending_names[kSlots][kNameMax + 1];
int pending_dirs[kSlots];
volatile sig_atomic_t pending_used[kSlots];

void remove_pending_temporaries() {
  for (int i = 0; i < kSlots; ++i) {
    if (pending_used[i] != 0) {
      unlinkat(pending_dirs[i], pending_names[i], 0);
      pending_used[i] = 0;
    }
  }
}

void note_pending(int dir, const std::string& temp) {
  if (temp.size() > kNameMax) return;
  for (int i = 0; i < kSlots; ++i) {
    if (pending_used[i] == 0) {
      std::memcpy(pending_names[i], temp.c_str(), temp.size() + 1);
      pending_dirs[i] = dir;
      pending_used[i] = 1;
      return;
    }
  }
}

void forget_pending(int dir, const std::string& temp) {
  for (int i = 0; i < kSlots; ++i) {
    if (pending_used[i] != 0 && pending_dirs[i] == dir && temp == pending_names[i]) {
      pending_used[i] = 0;
    }
  }
}

// Holds SIGINT, SIGTERM and SIGHUP back while a named temporary comes into
// being and is noted, so that no signal can leave it behind unnoted.
class FatalSignalsHeld {
 public:
  FatalSignalsHeld() {
    sigset_t fatal;
    sigemptyset(&fatal);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&fatal, sig);
    sigprocmask(SIG_BLOCK, &fatal, &old_);
  }
  ~FatalSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  FatalSignalsHeld(const FatalSignalsHeld&) = delete;
  FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

IoStatus write_failure(int err) { return IoStatus::FromErrno(err, IoKind::kWrite); }

// The widest process number a temporary's name holds, with its dot.
constexpr size_t kPidTag = 11;

// Returns the file name of `path`, cut so that a temporary's whole name
// ".NAME.PID.XXXXXX" fits in a directory entry.
std::string cut_name(const std::string& path) {
  std::string base = path.substr(directory_of(path).size());
  size_t room = kNameMax - 1 - kPidTag - (sizeof kSuffix - 1);
  if (base.size() > room) base.resize(room);
  return base;
}

// Returns the pattern of the temporary's name beside `path`:
// ".NAME.PID.XXXXXX", the process's number in it so that a later run can
// tell the temporary of a run that was killed.
std::string temporary_pattern(const std::string& path) {
  return "." + cut_name(path) + "." + std::to_string(getpid()) + kSuffix;
}

// Returns the process number in `entry` when it is the name of a temporary
// of `path` (".NAME.PID.XXXXXX"), else 0.
pid_t temporary_owner(const std::string& path, std::string_view entry) {
  std::string head = "." + cut_name(path) + ".";
  size_t suffix = sizeof kSuffix - 1;
  if (entry.size() <= head.size() + suffix || entry.substr(0, head.size()) != head ||
      entry[entry.size() - suffix] != '.') {
    return 0;
  }
  std::string_view digits = entry.substr(head.size(), entry.size() - suffix - head.size());
  if (digits.size() > kPidTag - 1 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return 0;
  }
  long pid = std::stol(std::string(digits));
  return pid > 0 && pid <= 0x7fffffff ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporaries beside `path`, in the directory `dir`, that runs
// which no longer exist left behind: a run killed in the instant between
// naming its new file and renaming it, or one without unnamed files killed
// at any time.
void remove_orphaned_temporaries(int dir, const std::string& path) {
  int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    close(fd);
    return;
  }
  while (dirent* e = readdir(d)) {
    pid_t owner = temporary_owner(path, e->d_name);
    if (owner <= 0 || owner == getpid()) continue;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;  // that run may still be at work
    unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

// Fills the X's at the end of `pattern` with random letters and digits.
void fill_pattern(std::string* pattern) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 rng(std::random_device{}());
  size_t x = pattern->size() - (sizeof kSuffix - 2);
  for (size_t i = x; i < pattern->size(); ++i) (*pattern)[i] = kChars[rng() % (sizeof kChars - 1)];
}

// Syncs the directory `dir`, so that a rename into it survives a power
// loss. The new file is in place either way: a failure here changes nothing
// that the run could still report or undo.
void sync_directory(int dir) {
  int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Makes the new file `temp` (a pattern, filled in here) in `dir`, as
// mkostemp() does in a named directory. Returns the descriptor, or -1 with
// errno set.
int make_named_temporary(int dir, std::string* temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    fill_pattern(temp);
    int fd = openat(dir, temp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Gives the unnamed file `fd` the name `temp` in `dir` (a pattern, filled in
// here). Returns 0 or the errno of the failure.
int link_unnamed(int fd, int dir, std::string* temp) {
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    fill_pattern(temp);
    // Only the privileged may link a descriptor by itself; others go
    // through its name in /proc.
    if (linkat(fd, "", dir, temp->c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno == EEXIST) continue;
    if (linkat(AT_FDCWD, proc.c_str(), dir, temp->c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace

AtomicFile::~AtomicFile() { abandon(); }

IoStatus AtomicFile::start(const std::string& path, const KeptAttributes& kept) {
  abandon();
  path_ = path;
  // Everything below happens in the directory the walk reached, by its
  // descriptor: no link planted later on the way can send a file elsewhere.
  WalkedName walked;
  if (IoStatus reached = walk_path(path_, LastLink::kKeep, &walked); !reached.ok()) {
    return reached.link_refused() ? reached : IoStatus::FromErrno(reached.error, IoKind::kOpen);
  }
  name_ = walked.name();
  dir_ = walked.release();
  add_exit_hook(remove_pending_temporaries);
  remove_orphaned_temporaries(dir_, path_);
  // An unnamed file leaves nothing behind however the run ends, even by
  // SIGKILL; where the file system has none, a named temporary is noted for
  // the exit hook.
  fd_ = openat(dir_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  unnamed_ = fd_ >= 0;
  if (!unnamed_ && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    IoStatus failed = IoStatus::FromErrno(errno, IoKind::kOpen);
    abandon();
    return failed;
  }
  if (!unnamed_) {
    temp_ = temporary_pattern(path_);
    FatalSignalsHeld held;
    fd_ = make_named_temporary(dir_, &temp_);
    int err = errno;
    if (fd_ < 0) {
      temp_.clear();
      abandon();
      return IoStatus::FromErrno(err, IoKind::kOpen);
    }
    note_pending(dir_, temp_);
  }
  mode_t mode = static_cast<mode_t>(kept.mode);
  // The old owner and group, where the system lets us (root always; others
  // their own groups). A failure there is no reason to stop, but a set-ID
  // bit must not pass to another owner (set-user-ID) or group (set-group-ID)
  // than the one it was given for: the new file is then ours.
  bool owner_differs = kept.owner && (geteuid() != kept.uid || getegid() != kept.gid);
  if ((owner_differs || (kept.owner && geteuid() == 0)) && fchown(fd_, kept.uid, kept.gid) != 0 &&
      owner_differs) {
    if (geteuid() != kept.uid) mode &= static_cast<mode_t>(~S_ISUID);
    if (getegid() != kept.gid) mode &= static_cast<mode_t>(~S_ISGID);
  }
  mode_ = mode;
  // The new contents stay their owner's alone until commit() gives them
  // their mode: a run killed before its rename leaves no copy that others
  // may read or run, nor one with set-ID bits.
  if (fchmod(fd_, 0600) != 0) {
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
  if (status.ok() && unnamed_) {
    temp_ = temporary_pattern(path_);
    FatalSignalsHeld held;
    if (int err = link_unnamed(fd_, dir_, &temp_)) {
      status = write_failure(err);
      temp_.clear();
    } else {
      note_pending(dir_, temp_);
    }
  }
  // The final mode comes last before the rename, after every write (which
  // would clear set-ID bits of a user who is not root).
  if (status.ok() && fchmod(fd_, mode_) != 0) status = write_failure(errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && status.ok()) status = write_failure(errno);
  if (status.ok() && renameat(dir_, temp_.c_str(), dir_, name_.c_str()) != 0) {
    status = write_failure(errno);
  }
  if (status.ok()) sync_directory(dir_);
  if (!status.ok() && !temp_.empty()) unlinkat(dir_, temp_.c_str(), 0);
  forget_pending(dir_, temp_);
  temp_.clear();
  out_.reset(-1);
  close_directory();
  return status;
}

void AtomicFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) {
    unlinkat(dir_, temp_.c_str(), 0);
    forget_pending(dir_, temp_);
  }
  temp_.clear();
  out_.reset(-1);
  close_directory();
}

void AtomicFile::close_directory() {
  if (dir_ >= 0) ::close(dir_);
  dir_ = -1;
}

void remove_orphaned_copies(const std::string& path) {
  WalkedName walked;
  if (!walk_path(path, LastLink::kKeep, &walked).ok()) return;
  int dir = walked.release();
  remove_orphaned_temporaries(dir, path);
  ::close(dir);
}

IoStatus replace_file(const std::string& path, std::string_view contents,
                      const KeptAttributes& kept) {
  AtomicFile file;
  if (IoStatus started = file.start(path, kept); !started.ok()) return started;
  file.write(contents);
  return file.commit();
}

}  // namespace platform
