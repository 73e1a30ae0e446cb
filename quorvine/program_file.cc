#include "quorvine/program_file.h"

#include <elf.h>

#include <cerrno>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/display_file.h"
#include "platform/dos_error.h"
#include "platform/files.h"

namespace quorvine {
namespace {

// The file this process runs from, whatever has since been done to its name.
constexpr char kRunningProgram[] = "/proc/self/exe";

template <typename T>
bool read_at(std::string_view image, uint64_t offset, T* out) {
  if (offset > image.size() || image.size() - offset < sizeof(T)) return false;
  std::memcpy(out, image.data() + offset, sizeof(T));
  return true;
}

// The checks of a save that need no reading: the file may be replaced and
// written by this user.
platform::IoStatus check_writable(const std::string& path) {
  platform::FileInfo info;
  if (platform::IoStatus found = platform::file_info(path, &info); !found.ok()) return found;
  // Read-only as DOS saw it (no write bit for the owner), or a file this user
  // may not write: the copy would otherwise replace a file that is not ours.
  if (platform::IoStatus refused = platform::check_replaceable(info); !refused.ok()) {
    return refused;
  }
  if (!platform::may_write(path))
    return platform::IoStatus::FromErrno(EACCES, platform::IoKind::kOpen);
  return platform::IoStatus::Ok();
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

std::optional<SettingsBlock> block_in_image(std::string_view image) {
  std::optional<size_t> at = find_block_offset(image);
  if (!at) return std::nullopt;
  SettingsBlock block;
  std::memcpy(block.bytes.data(), image.data() + *at, kBlockSize);
  return block;
}

platform::IoStatus write_block(const std::string& path, const SettingsBlock& block) {
  if (platform::IoStatus writable = check_writable(path); !writable.ok()) return writable;
  std::string image;
  if (platform::IoStatus read = platform::read_whole_file(path, &image); !read.ok()) return read;
  std::optional<size_t> offset = find_block_offset(image);
  if (!offset) return platform::IoStatus{platform::kDosInvalidFormat, 0, kNoSettingsBlock};
  std::memcpy(image.data() + *offset, block.bytes.data(), kBlockSize);
  platform::KeptAttributes kept;
  if (platform::IoStatus refused = platform::attributes_to_keep(path, &kept); !refused.ok()) {
    return refused;
  }
  return platform::replace_file(path, image, kept);
}

int write_block_into(const std::string& path, const SettingsBlock& block) {
  return write_block(path, block).dos;
}

platform::IoStatus write_settings_block(const SettingsBlock& block) {
  std::string path = platform::own_program_path();
  if (path.empty()) return platform::IoStatus::Dos(platform::kDosFileNotFound);
  // The name still leads to the file this program runs from, or it was
  // replaced (or removed) since the start. A name that cannot be looked at
  // fails below with its own error; it is no sign of another save.
  constexpr std::string_view kGone = " (deleted)";  // the system's mark of a replaced file
  platform::FileInfo info;
  bool gone = path.size() > kGone.size() && path.ends_with(kGone);
  if (gone ||
      (platform::file_info(path, &info).ok() && !platform::same_file(path, kRunningProgram))) {
    return platform::IoStatus::Refused(kProgramFileReplaced);
  }
  return write_block(path, block);
}

platform::IoStatus check_settings_block_writable() {
  std::string path = platform::own_program_path();
  if (path.empty()) return platform::IoStatus::Dos(platform::kDosFileNotFound);
  if (platform::IoStatus writable = check_writable(path); !writable.ok()) return writable;
  // The new file is made beside the old one and renamed over it.
  const std::string dir = platform::directory_of(path);
  if (!platform::may_write(dir.empty() ? "." : dir)) {
    return platform::IoStatus::FromErrno(EACCES, platform::IoKind::kOpen);
  }
  return platform::IoStatus::Ok();
}

void remove_orphaned_program_copies() {
  std::string path = platform::own_program_path();
  if (!path.empty()) platform::remove_orphaned_copies(path);
}

}  // namespace quorvine
