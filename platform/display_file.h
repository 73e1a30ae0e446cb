// A display file that the board shows to its callers. It is written to a
// temporary file in the same directory and renamed over the old one only
// after a complete write and close, so a failed run leaves the previous file
// as it was. The new file keeps the old one's permission bits.
#ifndef PLATFORM_DISPLAY_FILE_H_
#define PLATFORM_DISPLAY_FILE_H_

#include <string>
#include <string_view>

#include "platform/file_writer.h"

namespace platform {

class DisplayFile {
 public:
  DisplayFile() = default;
  ~DisplayFile();  // removes a temporary that was never committed
  DisplayFile(const DisplayFile&) = delete;
  DisplayFile& operator=(const DisplayFile&) = delete;

  // Starts a new file for the DOS-style name `name`. Fails (false, error()
  // set) when the directory is missing or not writable, or when an existing
  // file of that name is read-only or a directory.
  bool create(std::string_view name);
  void write(std::string_view bytes);
  // Flushes, syncs and closes the temporary, then renames it over the file.
  // Returns false, with error() set, when any step fails; the old file stays.
  bool commit();
  // Drops the temporary; the old file stays.
  void abandon();

  // The errno of the first failure, 0 if none.
  int error() const { return error_; }
  // The Linux path the file is written to.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string temp_;
  int fd_ = -1;
  int error_ = 0;
  FileWriter out_;
};

// Removes the temporary files of display files that were started but never
// committed or abandoned. Async-signal-safe: the terminal's signal and exit
// handlers call it, so an interrupted run leaves no stray file behind.
void remove_unfinished_display_files();

}  // namespace platform

#endif  // PLATFORM_DISPLAY_FILE_H_
