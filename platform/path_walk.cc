#include "platform/path_walk.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The system's own limit on the links of one lookup.
constexpr int kMaxLinks = 40;

bool root_only(const struct stat& st) {
  return st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool on_proc(int fd) {
  struct statfs fs;
  return fstatfs(fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

bool checks_links() { return geteuid() == 0; }

// Returns true when the working directory and every directory above it are
// root's alone. Remembered for the directory last asked about: a program
// walks many relative names from the same place.
bool working_directory_root_only(int cwd) {
  static dev_t known_dev = 0;
  static ino_t known_ino = 0;
  static bool known = false;
  static bool answer = false;
  struct stat st;
  if (fstat(cwd, &st) != 0) return false;
  if (known && st.st_dev == known_dev && st.st_ino == known_ino) return answer;
  bool safe = root_only(st);
  int at = fcntl(cwd, F_DUPFD_CLOEXEC, 0);
  for (int depth = 0; safe && at >= 0 && depth < PATH_MAX; ++depth) {
    int up = openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat here, parent;
    bool top = up < 0 || fstat(at, &here) != 0 || fstat(up, &parent) != 0 ||
               (here.st_dev == parent.st_dev && here.st_ino == parent.st_ino);
    if (up >= 0 && !top) safe = root_only(parent);
    close(at);
    at = top ? -1 : up;
    if (top && up >= 0) close(up);
  }
  if (at >= 0) close(at);
  known = true;
  known_dev = st.st_dev;
  known_ino = st.st_ino;
  answer = safe;
  return safe;
}

// Puts the names of `path` on `pending`, the first on top; a trailing
// slash adds "." (the directory itself is the last name).
void push_names(std::string_view path, std::vector<std::string>* pending) {
  std::vector<std::string> names;
  size_t i = 0;
  while (i < path.size()) {
    size_t end = path.find('/', i);
    if (end == std::string_view::npos) end = path.size();
    if (end > i) names.emplace_back(path.substr(i, end - i));
    i = end + 1;
  }
  if (!path.empty() && path.back() == '/') names.emplace_back(".");
  for (size_t k = names.size(); k-- > 0;) pending->push_back(std::move(names[k]));
}

IoStatus walk_failure(int err) {
  if (err == ENOENT) return {kDosPathNotFound, err};  // a directory of the path is missing
  return IoStatus::FromErrno(err, IoKind::kOpen);
}

// The refusal of `link`, met on the way of `path`: why, and what to do.
IoStatus refuse_link(const std::string& path, const std::string& link, uid_t owner) {
  return IoStatus::LinkRefused(
      path + ": symbolic link " + link + " refused: it belongs to user " + std::to_string(owner) +
      " and lies in a folder that others than root may write, so root does not "
      "follow it; run the batch as the board's user, or make the link root's "
      "(chown -h root " +
      link + ")");
}

// Reads the link open (O_PATH) as `fd`, after the rule allowed it.
IoStatus read_link(int fd, std::string* target) {
  char buf[PATH_MAX];
  ssize_t n = readlinkat(fd, "", buf, sizeof buf);
  if (n < 0) return IoStatus::FromErrno(errno, IoKind::kOpen);
  if (n == 0 || static_cast<size_t>(n) >= sizeof buf) {
    return IoStatus::FromErrno(ENAMETOOLONG, IoKind::kOpen);
  }
  target->assign(buf, static_cast<size_t>(n));
  return IoStatus::Ok();
}

// Opens the directory a walk starts from: "/" for an absolute path, else
// the working directory. Sets `*safe` to whether links met in it may be
// followed whoever owns them.
int open_start(bool absolute, bool* safe) {
  int fd = open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  *safe = false;
  if (fd >= 0 && checks_links()) {
    struct stat st;
    *safe = absolute ? fstat(fd, &st) == 0 && root_only(st) : working_directory_root_only(fd);
  }
  return fd;
}

}  // namespace

WalkedName::~WalkedName() {
  if (dir_ >= 0) close(dir_);
}

WalkedName::WalkedName(WalkedName&& other) noexcept { *this = std::move(other); }

WalkedName& WalkedName::operator=(WalkedName&& other) noexcept {
  if (this != &other) {
    if (dir_ >= 0) close(dir_);
    dir_ = std::exchange(other.dir_, -1);
    name_ = std::move(other.name_);
    system_follows_ = other.system_follows_;
    root_only_ = other.root_only_;
  }
  return *this;
}

int WalkedName::open_flags() const { return system_follows_ ? 0 : O_NOFOLLOW; }
int WalkedName::stat_flags() const { return system_follows_ ? 0 : AT_SYMLINK_NOFOLLOW; }
int WalkedName::release() { return std::exchange(dir_, -1); }

IoStatus walk_path(const std::string& path, LastLink last, WalkedName* out) {
  *out = WalkedName();
  if (path.empty()) return IoStatus::FromErrno(ENOENT, IoKind::kOpen);
  std::vector<std::string> pending;
  push_names(path, &pending);
  bool absolute = path[0] == '/';
  if (pending.empty()) pending.emplace_back(".");  // "/" itself
  bool safe = false;
  int dir = open_start(absolute, &safe);
  if (dir < 0) return walk_failure(errno);
  std::string shown = absolute ? "/" : "";  // the path as walked, for the refusal
  int links = 0;
  IoStatus failed;
  // The walk ends at `name` in `dir`, which goes to `out`.
  auto reached = [&](std::string name, bool root_only_dirs, bool system_follows) {
    out->dir_ = dir;
    out->name_ = std::move(name);
    out->root_only_ = root_only_dirs;
    out->system_follows_ = system_follows;
    return IoStatus::Ok();
  };
  // The walk goes on in the directory `fd` (of `st`), named `name`.
  auto enter = [&](int fd, const struct stat& st, const std::string& name) {
    close(dir);
    dir = fd;
    safe = safe && root_only(st);
    shown += name + "/";
  };
  while (!pending.empty()) {
    std::string name = std::move(pending.back());
    pending.pop_back();
    bool is_last = pending.empty();
    struct stat st;
    if (is_last) {
      bool link = fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
      if (!link || last == LastLink::kKeep) {
        return reached(std::move(name), safe, link && on_proc(dir));
      }
    }
    int fd = openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &st) != 0) {
      failed = walk_failure(errno);
      if (fd >= 0) close(fd);
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) {
        close(fd);
        failed = walk_failure(ELOOP);
        break;
      }
      if (on_proc(dir)) {
        // The system's own link: a name it makes up (a process's files),
        // followed by the system.
        close(fd);
        if (is_last) return reached(std::move(name), false, true);
        fd = openat(dir, name.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0 || fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
          failed = walk_failure(fd < 0 ? errno : ENOTDIR);
          if (fd >= 0) close(fd);
          break;
        }
        enter(fd, st, name);
        continue;
      }
      if (checks_links() && st.st_uid != 0 && !safe) {
        close(fd);
        failed = refuse_link(path, shown + name, st.st_uid);
        break;
      }
      std::string target;
      failed = read_link(fd, &target);
      close(fd);
      if (!failed.ok()) break;
      push_names(target, &pending);
      if (pending.empty()) pending.emplace_back(".");
      if (target[0] == '/') {
        close(dir);
        dir = open_start(true, &safe);
        if (dir < 0) return walk_failure(errno);
        shown = "/";
      }
      continue;
    }
    if (is_last) {  // no link any more: taken as it is now
      close(fd);
      return reached(std::move(name), safe, false);
    }
    if (!S_ISDIR(st.st_mode)) {
      close(fd);
      failed = walk_failure(ENOTDIR);
      break;
    }
    enter(fd, st, name);
  }
  close(dir);
  return failed;
}

IoStatus read_last_link(const WalkedName& walked, const std::string& path, std::string* target) {
  // Opened without following, the name is the link itself: one look tells
  // whether it is one, and whose.
  struct stat st;
  int fd = openat(walked.dir_, walked.name(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return IoStatus::FromErrno(errno, IoKind::kOpen);
  IoStatus status;
  if (fstat(fd, &st) != 0) {
    status = IoStatus::FromErrno(errno, IoKind::kOpen);
  } else if (!S_ISLNK(st.st_mode)) {
    status = IoStatus::FromErrno(EINVAL, IoKind::kOpen);
  } else {
    if (checks_links() && st.st_uid != 0 && !walked.root_only_ && !on_proc(walked.dir_)) {
      status = refuse_link(path, path, st.st_uid);
    } else {
      status = read_link(fd, target);
    }
  }
  close(fd);
  return status;
}

IoStatus open_walked(const std::string& path, int flags, unsigned mode, int* fd) {
  *fd = -1;
  for (int walks = 0;; ++walks) {
    WalkedName walked;
    if (IoStatus status = walk_path(path, LastLink::kFollow, &walked); !status.ok()) return status;
    *fd = openat(walked.dir(), walked.name(), flags | walked.open_flags() | O_CLOEXEC,
                 static_cast<mode_t>(mode));
    if (*fd >= 0) return IoStatus::Ok();
    // A link took the name's place since the walk looked: walk it again.
    if (errno == ELOOP && walked.open_flags() != 0 && walks < kMaxLinks) continue;
    return IoStatus::FromErrno(errno, IoKind::kOpen);
  }
}

}  // namespace platform
