// A display file that the board shows to its callers, named the DOS way.
// It is replaced atomically (atomic_file.h): a failed or interrupted run
// leaves the previous file as it was. The new file keeps the old one's
// permission bits, and its owner and group when root replaces it; a link is
// followed (a dangling one too), so the board's own file is replaced. Only a
// regular file, or a name that does not exist yet, is ever replaced.
#ifndef PLATFORM_DISPLAY_FILE_H_
#define PLATFORM_DISPLAY_FILE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/dos_error.h"

namespace platform {

class DisplayFile {
 public:
  // Starts a new file for the DOS-style name `name`. Fails when the
  // directory is missing or not writable, or when what stands at that name
  // is read-only, a directory, or no regular file (5).
  IoStatus create(std::string_view name);
  void write(std::string_view bytes) { file_.write(bytes); }
  // Writes out, syncs and closes the new file, then renames it over the old
  // one. On failure the old file stays.
  IoStatus commit() { return file_.commit(); }
  // Drops the new file; the old one stays.
  void abandon() { file_.abandon(); }

  // The Linux path the file is written to.
  const std::string& path() const { return file_.path(); }

 private:
  AtomicFile file_;
};

// Fills `kept` with what a new file at the Linux path `path` keeps of the
// one it replaces: its mode, and its owner and group (the board's user keeps
// the file when root's batch replaces it); a new file's mode when none is
// there. Refuses what may not be replaced (check_replaceable): a directory,
// a device, FIFO or socket, a read-only file.
IoStatus attributes_to_keep(const std::string& path, KeptAttributes* kept);

// Returns the index of the first of the DOS-style names `inputs` that the
// DOS-style display name `name` leads to (the same file, whatever the
// spelling or link), or nothing: a program never writes a file it reads.
// A link that the rule on symbolic links refuses on the way of any of them
// goes to `refused` (else ok), and the answer is nothing.
std::optional<size_t> input_at(std::string_view name, const std::vector<std::string>& inputs,
                               IoStatus* refused);

}  // namespace platform

#endif  // PLATFORM_DISPLAY_FILE_H_
