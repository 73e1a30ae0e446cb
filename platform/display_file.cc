#include "platform/display_file.h"

#include <cerrno>

#include "platform/dos_path.h"
#include "platform/files.h"

namespace platform {

IoStatus DisplayFile::create(std::string_view name) {
  abandon();
  // A link is followed, a dangling one too: the file it names is written.
  std::string path = follow_links(resolve_dos_path(name));
  KeptAttributes kept;
  if (IoStatus refused = attributes_to_keep(path, &kept); !refused.ok()) return refused;
  return file_.start(path, kept);
}

IoStatus attributes_to_keep(const std::string& path, KeptAttributes* kept) {
  *kept = KeptAttributes{new_file_mode()};
  FileInfo old;
  if (!file_info(path, &old).ok()) return IoStatus::Ok();
  // Only a file is replaced, and not a read-only one, whoever runs us: a
  // device or FIFO stays what it is.
  if (IoStatus refused = check_replaceable(old); !refused.ok()) return refused;
  // The board's own user keeps the file when root's batch replaces it.
  *kept = KeptAttributes{old.mode, true, old.uid, old.gid};
  return IoStatus::Ok();
}

std::optional<size_t> input_at(std::string_view name, const std::vector<std::string>& inputs) {
  std::string path = resolve_dos_path(name);
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (same_file(path, resolve_dos_path(inputs[i]))) return i;
  }
  return std::nullopt;
}

}  // namespace platform
