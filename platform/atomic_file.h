// Replaces a file's contents as one step, the one mechanism behind display
// files and the program file's rewrite: the new contents go to a temporary
// file in the same directory, are written in full and synced, the temporary
// gets the kept attributes, and only then is it renamed over the file. On
// every failure, and on every end of the run before commit() (a signal
// included, through an exit hook), the temporary is removed and the old file
// stays as it was. Not thread-safe.
#ifndef PLATFORM_ATOMIC_FILE_H_
#define PLATFORM_ATOMIC_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/file_writer.h"

namespace platform {

// What the new file keeps of the old one.
struct KeptAttributes {
  uint32_t mode = 0;  // permission bits, and the set-ID bits where the owner is kept
  // When root replaces the file: the old owner and group. They are set
  // before the mode, as a change of owner clears the set-ID bits.
  bool owner = false;
  uint32_t uid = 0;
  uint32_t gid = 0;
};

class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();  // abandons a replacement that was never committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Starts new contents for the Linux path `path`, in a temporary beside it
  // with `kept` applied. Fails when no temporary can be made there.
  IoStatus start(const std::string& path, const KeptAttributes& kept);
  // Buffered; the first failure is kept and reported by commit().
  void write(std::string_view bytes);
  // Writes out, syncs and closes the temporary, then renames it over the
  // file. On failure the temporary is removed and the old file stays.
  IoStatus commit();
  // Drops the temporary; the old file stays.
  void abandon();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string temp_;
  int fd_ = -1;
  FileWriter out_;
};

// Replaces the file at `path` with `contents` through an AtomicFile.
IoStatus replace_file(const std::string& path, std::string_view contents,
                      const KeptAttributes& kept);

}  // namespace platform

#endif  // PLATFORM_ATOMIC_FILE_H_
