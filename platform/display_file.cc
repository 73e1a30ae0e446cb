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
  if (IoStatus found = file_info(path, &old); !found.ok()) {
    return found.link_refused() ? found : IoStatus::Ok();  // a new file
  }
  // Only a file is replaced, and not a read-only one, whoever runs us: a
  // device or FIFO stays what it is.
  if (IoStatus refused = check_replaceable(old); !refused.ok()) return refused;
  // The board's own user keeps the file when root's batch replaces it.
  *kept = KeptAttributes{old.mode, true, old.uid, old.gid};
  return IoStatus::Ok();
}

std::optional<size_t> input_at(std::string_view name, const std::vector<std::string>& inputs,
                               IoStatus* refused) {
  *refused = IoStatus::Ok();
  FileInfo display;
  if (IoStatus found = file_info(resolve_dos_path(name), &display); !found.ok()) {
    if (found.link_refused()) *refused = found;
    return std::nullopt;  // a new file is none of them
  }
  for (size_t i = 0; i < inputs.size(); ++i) {
    FileInfo input;
    IoStatus found = file_info(resolve_dos_path(inputs[i]), &input);
    if (found.link_refused()) {
      *refused = found;
      return std::nullopt;
    }
    if (found.ok() && input.device == display.device && input.inode == display.inode) return i;
  }
  return std::nullopt;
}

}  // namespace platform
