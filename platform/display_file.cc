#include "platform/display_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos_path.h"
#include "platform/files.h"

namespace platform {
namespace {

// Returns the file a link at `path` points to, or `path` itself.
std::string followed(const std::string& path) {
  char real[PATH_MAX];
  if (realpath(path.c_str(), real) == nullptr) return path;
  return real;
}

}  // namespace

IoStatus DisplayFile::create(std::string_view name) {
  abandon();
  std::string path = followed(resolve_dos_path(name));
  KeptAttributes kept{new_file_mode()};
  FileInfo old;
  if (file_info(path, &old).ok()) {
    if (old.directory) return IoStatus::FromErrno(EISDIR, IoKind::kOpen);
    // Read-only, as DOS sees it, whoever runs us.
    if (is_read_only(old)) return IoStatus::FromErrno(EACCES, IoKind::kOpen);
    kept.mode = old.mode;
  }
  return file_.start(path, kept);
}

}  // namespace platform
