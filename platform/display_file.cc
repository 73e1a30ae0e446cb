#include "platform/display_file.h"

#include <cerrno>

#include "platform/dos_path.h"
#include "platform/files.h"

namespace platform {

IoStatus DisplayFile::create(std::string_view name) {
  abandon();
  // A link is followed, a dangling one too: the file it names is written.
  std::string path = follow_links(resolve_dos_path(name));
  KeptAttributes kept{new_file_mode()};
  FileInfo old;
  if (file_info(path, &old).ok()) {
    if (old.directory) return IoStatus::FromErrno(EISDIR, IoKind::kOpen);
    // Only a file is replaced: a device or FIFO stays what it is.
    if (!old.regular) return IoStatus::Refused(kNotARegularFile);
    // Read-only, as DOS sees it, whoever runs us.
    if (is_read_only(old)) return IoStatus::FromErrno(EACCES, IoKind::kOpen);
    // The board's own user keeps the file when root's batch replaces it.
    kept = KeptAttributes{old.mode, true, old.uid, old.gid};
  }
  return file_.start(path, kept);
}

}  // namespace platform
