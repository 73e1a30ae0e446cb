/*
 * Inspects, opens, reads and creates files and directories by path. Most functions first resolve
 * the path with walk_path or open_walked and then act on the last name relative to the directory
 * the walk reached. stat_walked is the common base of the queries, so they treat links alike.
 * Operations report an IoStatus, while the helpers that return a bool or a string fold their
 * failures into false, an empty string or the path reached so far.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/fd_io.h"
#include "platform/path_walk.h"

namespace platform {
namespace {

// A failure of the last name's call: its directory was walked, so a missing
// name is a missing file.
IoStatus failed_at_last(int err) { return IoStatus::FromErrno(err, IoKind::kOpen); }

// stat() of `path` through the walk, links followed by its rule.
IoStatus stat_walked(const std::string& path, struct stat* st) {
  WalkedName walked;
  if (IoStatus status = walk_path(path, LastLink::kFollow, &walked); !status.ok()) return status;
  if (fstatat(walked.dir(), walked.name(), st, walked.stat_flags()) != 0) {
    return failed_at_last(errno);
  }
  return IoStatus::Ok();
}

}  // namespace

// Fills `info` only on success; after a failure it holds what it held before.
IoStatus file_info(const std::string& path, FileInfo* info) {
  struct stat st;
  if (IoStatus status = stat_walked(path, &st); !status.ok()) return status;
  info->directory = S_ISDIR(st.st_mode);
  info->regular = S_ISREG(st.st_mode);
  // Drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100644 becomes
  // 0644.
  info->mode = st.st_mode & 07777;
  info->uid = st.st_uid;
  info->gid = st.st_gid;
  info->size = st.st_size;
  info->device = st.st_dev;
  info->inode = st.st_ino;
  return IoStatus::Ok();
}

// Looks at the owner's write bit alone, whoever runs the program: mode 0464 counts as read-only
// although the group may write.
bool is_read_only(const FileInfo& info) { return (info.mode & S_IWUSR) == 0; }

// Replacing a file by rename needs write permission on its folder, not on the file, so the system
// would not stop the loss of a read-only file; this check does.
IoStatus check_replaceable(const FileInfo& info) {
  if (info.directory) return IoStatus::FromErrno(EISDIR, IoKind::kOpen);
  if (!info.regular) return IoStatus::Refused(kNotARegularFile);
  if (is_read_only(info)) return IoStatus::FromErrno(EACCES, IoKind::kOpen);
  return IoStatus::Ok();
}

IoStatus open_regular_file(const std::string& path, int flags, int* fd) {
  // Without O_NONBLOCK, opening a FIFO to read would wait for a writer. The type is then checked
  // on the open descriptor, so the file checked is the file opened.
  if (IoStatus opened = open_walked(path, flags | O_NONBLOCK, 0666, fd); !opened.ok()) {
    return opened;
  }
  struct stat st;
  IoStatus status;
  if (fstat(*fd, &st) != 0) {
    status = IoStatus::FromErrno(errno, IoKind::kOpen);
  } else if (S_ISDIR(st.st_mode)) {
    status = IoStatus::FromErrno(EISDIR, IoKind::kOpen);
  } else if (!S_ISREG(st.st_mode)) {
    status = IoStatus::Refused(kNotARegularFile);
  }
  if (!status.ok()) {
    // A refused file is closed here, so the caller owns a descriptor only when the status is ok.
    close(*fd);
    *fd = -1;
  }
  return status;
}

// Keeps the final slash, so that adding a file name gives a path again: "a/b.txt" gives "a/", and
// a bare name gives "".
std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool may_write(const std::string& path) {
  WalkedName walked;
  return walk_path(path, LastLink::kFollow, &walked).ok() &&
         faccessat(walked.dir(), walked.name(), W_OK, walked.stat_flags()) == 0;
}

// Returns the folder of `path` when it exists but can't be written to, and "" in every other case,
// failures included. A relative path is made absolute: "d/f" in "/home" gives "/home/d/".
std::string unwritable_folder(const std::string& path) {
  std::string dir = directory_of(path);
  if (dir.empty() || dir[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return "";
    std::string here = cwd;
    // Only the root already ends in a slash.
    if (here.back() != '/') here += '/';
    dir = here + dir;
  }
  // may_write is also false for a missing folder, so existence has to be established first.
  if (directory_status(dir).ok() && !may_write(dir)) return dir;
  return "";
}

IoStatus directory_status(const std::string& path) {
  struct stat st;
  if (IoStatus status = stat_walked(path, &st); !status.ok()) {
    if (status.link_refused()) return status;
    // Except for a refused link, a failure becomes "access denied" for EACCES and "path not found"
    // for the rest; the errno is kept beside it.
    return {status.error == EACCES ? kDosAccessDenied : kDosPathNotFound, status.error};
  }
  return S_ISDIR(st.st_mode) ? IoStatus::Ok() : IoStatus{kDosPathNotFound, ENOTDIR};
}

IoStatus make_directory(const std::string& path) {
  // mkdir("out/") makes "out": the slashes end the name, they add none.
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  // The last name is not followed, as mkdir acts on the name itself. A link there yields EEXIST
  // and is judged below by what it leads to.
  WalkedName walked;
  if (IoStatus status = walk_path(name, LastLink::kKeep, &walked); !status.ok()) return status;
  if (mkdirat(walked.dir(), walked.name(), 0777) == 0) return IoStatus::Ok();
  if (errno != EEXIST) return failed_at_last(errno);
  // Something is there already: fine when it is (or leads to) a directory.
  struct stat st;
  if (IoStatus there = stat_walked(path, &st); !there.ok()) {
    // A link to nothing ends here: mkdirat finds the name taken, yet stat finds no target.
    return there.link_refused() ? there : failed_at_last(there.error);
  }
  return S_ISDIR(st.st_mode) ? IoStatus::Ok() : failed_at_last(EEXIST);
}

IoStatus make_directories(const std::string& path) {
  // Makes each parent in turn, starting the search at 1 to pass over the root's slash. "a//b/c"
  // makes "a", "a//b" and then the whole path. Directories already there are accepted; on a
  // failure, those made so far stay.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (path[slash - 1] == '/') continue;
    if (IoStatus made = make_directory(path.substr(0, slash)); !made.ok()) return made;
  }
  return make_directory(path);
}

IoStatus read_whole_file(const std::string& path, std::string* out) {
  int fd = -1;
  if (IoStatus opened = open_walked(path, O_RDONLY, 0, &fd); !opened.ok()) return opened;
  out->clear();
  char buf[1 << 16];
  // read_full returns a short block only at the end of the file, so a full one means another
  // round. A file of exactly 65536 bytes takes a second read that gets 0. `n` starts full just to
  // enter the loop.
  for (size_t n = sizeof buf; n == sizeof buf;) {
    if (int error = read_full(fd, buf, sizeof buf, &n); error != 0) {
      // `out` keeps the full blocks read before the failure, but not the part of the failing one.
      close(fd);
      return IoStatus::FromErrno(error, IoKind::kRead);
    }
    out->append(buf, n);
  }
  close(fd);
  return IoStatus::Ok();
}

std::string own_program_path() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  // readlink adds no terminating zero, so the length has to come from its result.
  return std::string(buf, static_cast<size_t>(n));
}

// Inode numbers are unique only within one file system, hence the device too. If either path can't
// be examined the answer is false, even for two equal paths.
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (!stat_walked(a, &sa).ok() || !stat_walked(b, &sb).ok()) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string follow_links(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit on a chain of links
    WalkedName walked;
    std::string next;
    // Ends the chain at the first name that can't be read as a link, normally the final file,
    // which need not exist.
    if (!walk_path(at, LastLink::kKeep, &walked).ok() || !read_last_link(walked, at, &next).ok()) {
      return at;
    }
    // A relative target counts from the link's own directory: "/a/b" pointing to "c" leads to
    // "/a/c".
    if (next[0] != '/') {
      size_t slash = at.rfind('/');
      if (slash != std::string::npos) next = at.substr(0, slash + 1) + next;
    }
    at = next;
  }
  return at;
}

uint32_t new_file_mode() {
  // umask can be read only by setting it, so it is put back at once. A mask of 022 gives 0644.
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<uint32_t>(0666 & ~mask);
}

}  // namespace platform
