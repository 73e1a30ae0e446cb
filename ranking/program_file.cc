#include "ranking/program_file.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/dos_error.h"

namespace ranking {
namespace {

using platform::IoKind;

template <typename T>
bool read_at(std::string_view image, uint64_t offset, T* out) {
  if (offset > image.size() || image.size() - offset < sizeof(T)) return false;
  std::memcpy(out, image.data() + offset, sizeof(T));
  return true;
}

int dos(int err, IoKind kind) { return platform::dos_error_from_errno(err, kind); }

bool read_whole(const std::string& path, std::string* out, int* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = dos(errno, IoKind::kOpen);
    return false;
  }
  char buf[1 << 16];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = dos(errno, IoKind::kRead);
      close(fd);
      return false;
    }
    if (n == 0) break;
    out->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes `image` to a new file beside `path` with `mode` and renames it over
// `path`. Returns 0 or a DOS error number; on failure the copy is removed.
int replace_file(const std::string& path, std::string_view image, const struct stat& old) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string temp =
      dir + "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return dos(errno, IoKind::kOpen);
  int error = 0;
  if (!write_all(fd, image)) error = dos(errno, IoKind::kWrite);
  if (error == 0 && geteuid() == 0 && fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Only root may hand the copy to the old owner; a failure there is no reason to stop.
  }
  // The mode comes after the owner: a change of owner clears the set-ID bits.
  if (error == 0 && fchmod(fd, old.st_mode & 07777) != 0) error = dos(errno, IoKind::kWrite);
  if (error == 0 && fsync(fd) != 0 && errno != EINVAL) error = dos(errno, IoKind::kWrite);
  if (close(fd) != 0 && error == 0) error = dos(errno, IoKind::kWrite);
  if (error == 0 && rename(temp.c_str(), path.c_str()) != 0) error = dos(errno, IoKind::kWrite);
  if (error != 0) unlink(temp.c_str());
  return error;
}

}  // namespace

std::optional<size_t> find_block_offset(std::string_view image) {
  Elf64_Ehdr eh;
  if (!read_at(image, 0, &eh)) return std::nullopt;
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
      eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr) ||
      eh.e_shstrndx == SHN_UNDEF || eh.e_shstrndx >= eh.e_shnum) {
    return std::nullopt;
  }
  if (eh.e_shoff > image.size() || (image.size() - eh.e_shoff) / sizeof(Elf64_Shdr) < eh.e_shnum) {
    return std::nullopt;  // the section headers lie outside the file
  }
  Elf64_Shdr names;
  if (!read_at(image, eh.e_shoff + uint64_t{eh.e_shstrndx} * sizeof(Elf64_Shdr), &names) ||
      names.sh_offset > image.size() || names.sh_size > image.size() - names.sh_offset) {
    return std::nullopt;
  }
  std::string_view wanted = kBlockSection;
  std::optional<size_t> found;
  for (uint64_t i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr sh;
    if (!read_at(image, eh.e_shoff + i * sizeof(Elf64_Shdr), &sh)) return std::nullopt;
    if (sh.sh_name >= names.sh_size) continue;
    std::string_view rest = image.substr(names.sh_offset + sh.sh_name, names.sh_size - sh.sh_name);
    size_t end = rest.find('\0');
    if (end == std::string_view::npos || rest.substr(0, end) != wanted) continue;
    if (found || sh.sh_type != SHT_PROGBITS || sh.sh_size < kBlockSize ||
        sh.sh_offset > image.size() || image.size() - sh.sh_offset < kBlockSize) {
      return std::nullopt;
    }
    found = static_cast<size_t>(sh.sh_offset);
  }
  return found;
}

int write_block_into(const std::string& path, const SettingsBlock& block) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return dos(errno, IoKind::kOpen);
  // Read-only as DOS saw it (no write bit for the owner), or a file this user
  // may not write: the copy would otherwise replace a file that is not ours.
  if (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0 || access(path.c_str(), W_OK) != 0) {
    return platform::kDosAccessDenied;
  }
  std::string image;
  int error = 0;
  if (!read_whole(path, &image, &error)) return error;
  std::optional<size_t> offset = find_block_offset(image);
  if (!offset) return kDosInvalidFormat;
  std::memcpy(image.data() + *offset, block.bytes.data(), kBlockSize);
  return replace_file(path, image, st);
}

std::string own_program_path() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  return std::string(buf, static_cast<size_t>(n));
}

int write_settings_block(const SettingsBlock& block) {
  std::string path = own_program_path();
  if (path.empty()) return platform::kDosFileNotFound;
  return write_block_into(path, block);
}

}  // namespace ranking
