// Replaces a file's contents as one step, the one mechanism behind display
// files, the settings file and the program file's rewrite: the new contents
// go to an unnamed file in the same directory (O_TMPFILE) of mode 0600, are
// written in full and synced, and only then are given a name, the kept mode
// and renamed over the file; the directory is synced after the rename. A
// run that ends before commit(), SIGKILL included, leaves nothing behind and
// the old file as it was. Where the file system has no unnamed files, a
// named temporary (".NAME.XXXXXX", cut to fit a directory entry) takes their
// place; it is removed on every failure and, through an exit hook, on every
// end of the run but SIGKILL. All of it happens in the directory that the
// start walked to (path_walk.h), by its descriptor. Not thread-safe.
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
  // The old owner and group, where the system allows (root always, others
  // their own groups). They are set before the mode, as a change of owner
  // clears the set-ID bits; where they cannot be kept, the set-ID bits are
  // dropped, so that they never pass to another owner.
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
  // The descriptor of the new contents between start() and commit(), else -1.
  int descriptor() const { return fd_; }

 private:
  void close_directory();

  std::string path_;
  std::string name_;  // the file's name in its directory
  int dir_ = -1;      // the directory, as walked when the replacement started
  std::string temp_;  // the named temporary's name there, empty while there is none
  int fd_ = -1;
  bool unnamed_ = false;
  uint32_t mode_ = 0;  // the new file's mode
  FileWriter out_;
};

// Removes the named temporaries beside `path` that runs which no longer
// exist left behind (killed between naming their new file and renaming
// it); start() does so too. For a program that replaces its own file, on
// every run.
void remove_orphaned_copies(const std::string& path);

// Replaces the file at `path` with `contents` through an AtomicFile.
IoStatus replace_file(const std::string& path, std::string_view contents,
                      const KeptAttributes& kept);

}  // namespace platform

#endif  // PLATFORM_ATOMIC_FILE_H_
