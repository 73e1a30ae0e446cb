#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/fd_io.h"

namespace platform {
namespace {

// A missing file is 2, but 3 when it is its directory that is missing.
IoStatus missing_name(const std::string& path, int err) {
  if (err == ENOENT) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {kDosPathNotFound, err};
  }
  return IoStatus::FromErrno(err, IoKind::kOpen);
}

}  // namespace

IoStatus file_info(const std::string& path, FileInfo* info) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return missing_name(path, errno);
  info->directory = S_ISDIR(st.st_mode);
  info->regular = S_ISREG(st.st_mode);
  info->mode = st.st_mode & 07777;
  info->uid = st.st_uid;
  info->gid = st.st_gid;
  info->size = st.st_size;
  return IoStatus::Ok();
}

bool is_read_only(const FileInfo& info) { return (info.mode & S_IWUSR) == 0; }

IoStatus check_replaceable(const FileInfo& info) {
  if (info.directory) return IoStatus::FromErrno(EISDIR, IoKind::kOpen);
  if (!info.regular) return IoStatus::Refused(kNotARegularFile);
  if (is_read_only(info)) return IoStatus::FromErrno(EACCES, IoKind::kOpen);
  return IoStatus::Ok();
}

IoStatus open_regular_file(const std::string& path, int flags, int* fd) {
  *fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (*fd < 0) return missing_name(path, errno);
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
    close(*fd);
    *fd = -1;
  }
  return status;
}

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool may_write(const std::string& path) { return access(path.c_str(), W_OK) == 0; }

IoStatus directory_status(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    return {errno == EACCES ? kDosAccessDenied : kDosPathNotFound, errno};
  }
  return S_ISDIR(st.st_mode) ? IoStatus::Ok() : IoStatus{kDosPathNotFound, ENOTDIR};
}

IoStatus make_directory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return IoStatus::Ok();
  if (errno == EEXIST && directory_status(path).ok()) return IoStatus::Ok();
  return missing_name(path, errno);
}

IoStatus read_whole_file(const std::string& path, std::string* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return missing_name(path, errno);
  out->clear();
  char buf[1 << 16];
  for (size_t n = sizeof buf; n == sizeof buf;) {
    if (int error = read_full(fd, buf, sizeof buf, &n); error != 0) {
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
  return std::string(buf, static_cast<size_t>(n));
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string follow_links(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit on a chain of links
    char target[PATH_MAX];
    ssize_t n = readlink(at.c_str(), target, sizeof target - 1);
    if (n <= 0) return at;
    std::string next(target, static_cast<size_t>(n));
    if (next[0] != '/') {
      size_t slash = at.rfind('/');
      if (slash != std::string::npos) next = at.substr(0, slash + 1) + next;
    }
    at = next;
  }
  return at;
}

uint32_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<uint32_t>(0666 & ~mask);
}

}  // namespace platform
