// A preload library (LD_PRELOAD) that makes one chosen file operation of a
// program fail, so that tests can see what the program does when a disk
// fills, a quota runs out or a read fails. Built for the tests only.
//
//   FAULT_OP      the operation: open, read, pread, write, pwrite, fsync,
//                 close, rename, linkat, fchmod, fchown or mkostemp. open
//                 is open() and openat(); rename is rename() and renameat();
//                 mkostemp is mkostemp() and the exclusive create of a new
//                 name in a directory (openat with O_CREAT | O_EXCL), the
//                 way a named temporary is made. A step of a path's walk (an
//                 O_PATH open or close, an open of a directory) never counts.
//   FAULT_ERRNO   the error it fails with: a name (ENOSPC, EIO, ...) or a number
//   FAULT_PATH    only calls on a path containing this text count; a name
//                 given with a directory's descriptor counts as the
//                 directory's path, "/" and the name; for a descriptor, its
//                 /proc/self/fd link (an unnamed O_TMPFILE file shows as
//                 "DIR/#INODE (deleted)"); for rename and linkat, either path
//   FAULT_NTH     the n-th counted call fails (default 1)
//   FAULT_TIMES   how many counted calls fail from there (default 1, 0: all)
//   FAULT_PARTIAL with write or pwrite: the n-th counted call writes half its
//                 bytes and succeeds, the calls after it fail
//   FAULT_AFTER   "OP:TEXT": calls count only once a call of OP on a path
//                 containing TEXT has been made
//   FAULT_NO_TMPFILE  any value: every open with O_TMPFILE fails with
//                 EOPNOTSUPP, as on a file system without unnamed files
//   FAULT_MARKER  a file that gets one line "OP PATH" for each call made to fail
//   FAULT_KILL    any value: the call is not made to fail; the process is
//                 killed with SIGKILL in its place
//   TRUNCATE_ON_MAP  a path text: a file whose link holds it is cut to half
//                 its size just after it is mapped, so that reading the
//                 mapping past the cut faults as a file cut short by another
//                 program would
//   TRUNCATE_AT   "BYTES:SIZE": with TRUNCATE_ON_MAP, the file is cut to SIZE
//                 bytes not when it is mapped but once the program has read
//                 up to BYTES of it or further: by a read() that ends there,
//                 or a populate (MADV_POPULATE_READ) of its mapping that does;
//                 the call is made first, so the pages it populated fault at
//                 their next touch
//   TRUNCATE_ON_READ  a path text: with TRUNCATE_AT, a file whose link holds
//                 it is cut once a read() or pread() of it ends at BYTES or
//                 further, as a file that is read without a mapping
//
// Reads that return less than asked, as on network file systems, FUSE or
// under signals, on regular files only (those on a path containing
// FAULT_PATH when it is given), with or without a FAULT_OP fault:
//   FAULT_SHORT_READ  "half": every read and pread returns half of what was
//                 asked (at least one byte); "random": a length from one
//                 byte to what was asked, drawn from FAULT_SEED (default 1)
//   FAULT_EINTR   N: every N-th of those calls fails with EINTR instead,
//                 before reading anything
//   FAULT_NO_MAP  a path text: a file whose link holds it is never mapped
//                 (ENODEV), so that all its reads go through read()
// The exported counter fault_inject_short_reads counts the calls disturbed,
// so that a test loaded with the library can see that it took effect.
//
// A file whose reads are to fail (FAULT_OP read or pread) is never mapped:
// mmap refuses it (ENODEV, as a file system that cannot map), so that a
// program that maps what it reads falls back to read() and meets the fault.
//
// Every other call goes through to the real one. Not thread-safe: the
// programs it is loaded into have one thread.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
long fault_inject_short_reads = 0;
}

namespace {

template <typename F>
F real(const char* name) {
  void* found = dlsym(RTLD_NEXT, name);
  F fn = nullptr;
  std::memcpy(&fn, &found, sizeof fn);
  return fn;
}

#define REAL(name) static auto real_##name = real<decltype(&::name)>(#name)

struct Errno {
  const char* name;
  int value;
};
constexpr Errno kErrnos[] = {
    {"ENOENT", ENOENT}, {"EACCES", EACCES},   {"EPERM", EPERM},   {"ENOSPC", ENOSPC},
    {"EDQUOT", EDQUOT}, {"EIO", EIO},         {"EROFS", EROFS},   {"EFBIG", EFBIG},
    {"EBADF", EBADF},   {"ENOTDIR", ENOTDIR}, {"EMFILE", EMFILE}, {"EOPNOTSUPP", EOPNOTSUPP},
};

int errno_named(const char* text) {
  if (text == nullptr) return EIO;
  for (const Errno& e : kErrnos) {
    if (std::strcmp(e.name, text) == 0) return e.value;
  }
  return std::atoi(text);
}

long number_or(const char* text, long fallback) {
  return text == nullptr || *text == '\0' ? fallback : std::strtol(text, nullptr, 10);
}

struct Config {
  const char* op = nullptr;
  int error = EIO;
  const char* path = nullptr;
  long nth = 1;
  long times = 1;
  bool partial = false;
  char after_op[32] = "";
  const char* after_path = nullptr;
  bool no_tmpfile = false;
  const char* marker = nullptr;
  bool kill = false;
  enum class Short { kNone, kHalf, kRandom } short_read = Short::kNone;
  unsigned long seed = 1;
  long eintr_every = 0;
  const char* no_map = nullptr;
  long cut_at = -1;  // TRUNCATE_AT
  long cut_to = 0;
};

const Config& config() {
  static const Config c = [] {
    Config made;
    made.op = std::getenv("FAULT_OP");
    made.error = errno_named(std::getenv("FAULT_ERRNO"));
    made.path = std::getenv("FAULT_PATH");
    made.nth = number_or(std::getenv("FAULT_NTH"), 1);
    made.times = number_or(std::getenv("FAULT_TIMES"), 1);
    made.partial = std::getenv("FAULT_PARTIAL") != nullptr;
    if (const char* after = std::getenv("FAULT_AFTER")) {
      const char* colon = std::strchr(after, ':');
      size_t length = colon ? static_cast<size_t>(colon - after) : 0;
      if (colon && length < sizeof made.after_op) {
        std::memcpy(made.after_op, after, length);
        made.after_path = colon + 1;
      }
    }
    made.no_tmpfile = std::getenv("FAULT_NO_TMPFILE") != nullptr;
    made.marker = std::getenv("FAULT_MARKER");
    made.kill = std::getenv("FAULT_KILL") != nullptr;
    if (const char* mode = std::getenv("FAULT_SHORT_READ")) {
      if (std::strcmp(mode, "half") == 0) made.short_read = Config::Short::kHalf;
      if (std::strcmp(mode, "random") == 0) made.short_read = Config::Short::kRandom;
    }
    made.seed = static_cast<unsigned long>(number_or(std::getenv("FAULT_SEED"), 1));
    made.eintr_every = number_or(std::getenv("FAULT_EINTR"), 0);
    made.no_map = std::getenv("FAULT_NO_MAP");
    if (const char* at = std::getenv("TRUNCATE_AT")) {
      char* colon = nullptr;
      made.cut_at = std::strtol(at, &colon, 10);
      made.cut_to = colon != nullptr && *colon == ':' ? std::strtol(colon + 1, nullptr, 10) : 0;
    }
    return made;
  }();
  return c;
}

bool holds(const char* path, const char* text) {
  return text == nullptr || (path != nullptr && std::strstr(path, text) != nullptr);
}

// Returns the /proc/self/fd link of `fd` in `buf`.
const char* fd_path(int fd, char* buf, size_t size) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, buf, size - 1);
  buf[n < 0 ? 0 : n] = '\0';
  return buf;
}

void mark(const char* op, const char* path) {
  const Config& c = config();
  if (c.marker == nullptr) return;
  REAL(open);
  REAL(write);
  REAL(close);
  int fd = real_open(c.marker, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  char line[4200];
  int n = std::snprintf(line, sizeof line, "%s %s\n", op, path ? path : "");
  if (n > 0) real_write(fd, line, std::min(static_cast<size_t>(n), sizeof line - 1));
  real_close(fd);
}

enum class Verdict { kPass, kFail, kPartial };

// Judges one call of `op` on `path` (and `other`, the second path of rename
// and linkat).
Verdict judge(const char* op, const char* path, const char* other = nullptr) {
  const Config& c = config();
  static bool armed = c.after_path == nullptr;
  static long counted = 0;
  if (c.op == nullptr) return Verdict::kPass;
  if (!armed) {
    if (std::strcmp(op, c.after_op) == 0 &&
        (holds(path, c.after_path) || (other && holds(other, c.after_path)))) {
      armed = true;
    }
    return Verdict::kPass;
  }
  if (std::strcmp(op, c.op) != 0) return Verdict::kPass;
  if (!holds(path, c.path) && !(other && holds(other, c.path))) return Verdict::kPass;
  long n = ++counted;
  if (n < c.nth) return Verdict::kPass;
  long first_failure = c.partial ? c.nth + 1 : c.nth;
  if (c.partial && n == c.nth) return Verdict::kPartial;
  if (c.times > 0 && n >= first_failure + c.times) return Verdict::kPass;
  mark(op, path);
  if (c.kill) raise(SIGKILL);
  return Verdict::kFail;
}

Verdict judge_fd(const char* op, int fd) {
  const Config& c = config();
  // The link is read only for a call that could count or arm.
  bool wanted = c.op != nullptr && (std::strcmp(op, c.op) == 0 || std::strcmp(op, c.after_op) == 0);
  if (!wanted) return Verdict::kPass;
  char buf[4096];
  return judge(op, fd_path(fd, buf, sizeof buf));
}

int fail(int error) {
  errno = error;
  return -1;
}

// Whether the reads of `fd` are to be short.
bool disturbed(int fd) {
  const Config& c = config();
  if (c.short_read == Config::Short::kNone && c.eintr_every == 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // The last file judged, known by its inode and change time, is not
  // looked up by name again: a read costs a system call, not a path lookup.
  static struct stat last {};
  static bool last_holds = false;
  if (st.st_dev == last.st_dev && st.st_ino == last.st_ino &&
      st.st_ctim.tv_sec == last.st_ctim.tv_sec && st.st_ctim.tv_nsec == last.st_ctim.tv_nsec) {
    return last_holds;
  }
  char buf[4096];
  last = st;
  last_holds = holds(fd_path(fd, buf, sizeof buf), c.path);
  return last_holds;
}

// Shortens a read of `fd` of *count bytes; returns true when it is to fail
// with EINTR instead.
bool shorten(int fd, size_t* count) {
  if (!disturbed(fd)) return false;
  const Config& c = config();
  static unsigned long state = c.seed * 2654435761UL + 1;
  long n = ++fault_inject_short_reads;
  if (c.eintr_every > 0 && n % c.eintr_every == 0) return true;
  if (*count > 1 && c.short_read == Config::Short::kHalf) *count /= 2;
  if (*count > 1 && c.short_read == Config::Short::kRandom) {
    state ^= state << 13;  // xorshift: the same lengths for the same seed
    state ^= state >> 7;
    state ^= state << 17;
    *count = 1 + state % *count;
  }
  return false;
}

// The file TRUNCATE_AT cuts, once: its mapping, and the path to cut.
char* g_cut_map = nullptr;
size_t g_cut_size = 0;
char g_cut_path[4096];
bool g_cut_done = false;

void cut_when_past(long reached) {
  const Config& c = config();
  if (g_cut_done || g_cut_path[0] == '\0' || reached < c.cut_at) return;
  g_cut_done = true;
  truncate(g_cut_path, c.cut_to);
}

// After a read or pread of `fd` that ended at `end`: cuts the file that
// TRUNCATE_ON_READ names once its reads reach BYTES of TRUNCATE_AT.
void note_read_end(int fd, long end) {
  const char* cut = std::getenv("TRUNCATE_ON_READ");
  if (cut == nullptr || config().cut_at < 0 || g_cut_done) return;
  char link[4096];
  const char* path = fd_path(fd, link, sizeof link);
  if (!holds(path, cut)) return;
  std::snprintf(g_cut_path, sizeof g_cut_path, "%s", path);
  cut_when_past(end);
}

// Returns the mode argument of an open, which only a creating open has.
mode_t mode_argument(int flags, va_list args) {
  bool creates = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return creates ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// Returns `path` as given with the directory `dirfd`: the directory's path
// joined with it, in `buf`.
const char* joined_path(int dirfd, const char* path, char* buf, size_t size) {
  if (dirfd == AT_FDCWD || path[0] == '/') return path;
  fd_path(dirfd, buf, size);
  size_t used = std::strlen(buf);
  std::snprintf(buf + used, size - used, "/%s", path);
  return buf;
}

int open_at(int dirfd, const char* path, int flags, mode_t mode) {
  REAL(openat);
  bool tmpfile = (flags & O_TMPFILE) == O_TMPFILE;
  if (config().no_tmpfile && tmpfile) return fail(EOPNOTSUPP);
  bool walk_step = (flags & O_PATH) != 0 || ((flags & O_DIRECTORY) != 0 && !tmpfile);
  if (!walk_step) {
    const char* op = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) ? "mkostemp" : "open";
    char buf[4200];
    if (judge(op, joined_path(dirfd, path, buf, sizeof buf)) == Verdict::kFail) {
      return fail(config().error);
    }
  }
  return real_openat(dirfd, path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  return open_at(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_argument(flags, args);
  va_end(args);
  return open_at(dirfd, path, flags, mode);
}

// Made as a system call: the runtime of a sanitized program maps memory
// before anything else runs, and must not reach the settings or dlsym then.
void* mmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset) {
  auto real_mmap = [&] {
    return reinterpret_cast<void*>(syscall(SYS_mmap, addr, length, prot, flags, fd, offset));
  };
  if (fd < 0) return real_mmap();
  const Config& c = config();
  char buf[4096];
  const char* path = fd_path(fd, buf, sizeof buf);
  bool reads_fail =
      c.op != nullptr && (std::strcmp(c.op, "read") == 0 || std::strcmp(c.op, "pread") == 0);
  if ((reads_fail && holds(path, c.path)) || (c.no_map != nullptr && holds(path, c.no_map))) {
    errno = ENODEV;
    return MAP_FAILED;
  }
  void* mapped = real_mmap();
  const char* cut = std::getenv("TRUNCATE_ON_MAP");
  if (mapped != MAP_FAILED && cut != nullptr && holds(path, cut)) {
    struct stat st;
    if (c.cut_at >= 0) {
      g_cut_map = static_cast<char*>(mapped);
      g_cut_size = length;
      std::snprintf(g_cut_path, sizeof g_cut_path, "%s", path);
    } else if (fstat(fd, &st) == 0) {
      truncate(path, st.st_size / 2);
    }
  }
  return mapped;
}

void* mmap64(void* addr, size_t length, int prot, int flags, int fd, off_t offset)
    __attribute__((alias("mmap")));

// A system call too, for the same reason as mmap.
int madvise(void* addr, size_t length, int advice) {
  long rc = syscall(SYS_madvise, addr, length, advice);
  char* at = static_cast<char*>(addr);
  if (rc == 0 && advice == MADV_POPULATE_READ && g_cut_map != nullptr && at >= g_cut_map &&
      at < g_cut_map + g_cut_size) {
    cut_when_past(static_cast<long>(at + length - g_cut_map));
  }
  return static_cast<int>(rc);
}

ssize_t read(int fd, void* buf, size_t count) {
  REAL(read);
  if (judge_fd("read", fd) == Verdict::kFail) return fail(config().error);
  if (shorten(fd, &count)) return fail(EINTR);
  ssize_t got = real_read(fd, buf, count);
  if (got > 0 && g_cut_map != nullptr) {
    char link[4096];
    if (std::strcmp(fd_path(fd, link, sizeof link), g_cut_path) == 0) {
      cut_when_past(static_cast<long>(lseek(fd, 0, SEEK_CUR)));
    }
  }
  if (got > 0) note_read_end(fd, static_cast<long>(lseek(fd, 0, SEEK_CUR)));
  return got;
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
  REAL(pread);
  if (judge_fd("pread", fd) == Verdict::kFail) return fail(config().error);
  if (shorten(fd, &count)) return fail(EINTR);
  ssize_t got = real_pread(fd, buf, count, offset);
  if (got > 0) note_read_end(fd, static_cast<long>(offset + got));
  return got;
}

ssize_t pread64(int fd, void* buf, size_t count, off_t offset) {
  return pread(fd, buf, count, offset);
}

ssize_t write(int fd, const void* buf, size_t count) {
  REAL(write);
  Verdict v = judge_fd("write", fd);
  if (v == Verdict::kFail) return fail(config().error);
  if (v == Verdict::kPartial && count > 1) count /= 2;
  return real_write(fd, buf, count);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  REAL(pwrite);
  Verdict v = judge_fd("pwrite", fd);
  if (v == Verdict::kFail) return fail(config().error);
  if (v == Verdict::kPartial && count > 1) count /= 2;
  return real_pwrite(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  return pwrite(fd, buf, count, offset);
}

int fsync(int fd) {
  REAL(fsync);
  if (judge_fd("fsync", fd) == Verdict::kFail) return fail(config().error);
  return real_fsync(fd);
}

// As on Linux, the descriptor is gone even when close reports an error.
int close(int fd) {
  REAL(close);
  bool walk_step = (fcntl(fd, F_GETFL) & O_PATH) != 0;
  Verdict v = walk_step ? Verdict::kPass : judge_fd("close", fd);
  int rc = real_close(fd);
  return v == Verdict::kFail ? fail(config().error) : rc;
}

int rename(const char* from, const char* to) {
  REAL(rename);
  if (judge("rename", from, to) == Verdict::kFail) return fail(config().error);
  return real_rename(from, to);
}

int renameat(int olddirfd, const char* from, int newdirfd, const char* to) {
  REAL(renameat);
  char from_buf[4200], to_buf[4200];
  if (judge("rename", joined_path(olddirfd, from, from_buf, sizeof from_buf),
            joined_path(newdirfd, to, to_buf, sizeof to_buf)) == Verdict::kFail) {
    return fail(config().error);
  }
  return real_renameat(olddirfd, from, newdirfd, to);
}

int linkat(int olddirfd, const char* from, int newdirfd, const char* to, int flags) {
  REAL(linkat);
  char from_buf[4200], to_buf[4200];
  const char* from_path = (flags & AT_EMPTY_PATH) != 0 && from[0] == '\0'
                              ? fd_path(olddirfd, from_buf, sizeof from_buf)
                              : joined_path(olddirfd, from, from_buf, sizeof from_buf);
  if (judge("linkat", joined_path(newdirfd, to, to_buf, sizeof to_buf), from_path) ==
      Verdict::kFail) {
    return fail(config().error);
  }
  return real_linkat(olddirfd, from, newdirfd, to, flags);
}

int fchmod(int fd, mode_t mode) {
  REAL(fchmod);
  if (judge_fd("fchmod", fd) == Verdict::kFail) return fail(config().error);
  return real_fchmod(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  REAL(fchown);
  if (judge_fd("fchown", fd) == Verdict::kFail) return fail(config().error);
  return real_fchown(fd, owner, group);
}

int mkostemp(char* pattern, int flags) {
  REAL(mkostemp);
  if (judge("mkostemp", pattern) == Verdict::kFail) return fail(config().error);
  return real_mkostemp(pattern, flags);
}

}  // extern "C"
