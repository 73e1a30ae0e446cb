// What the programs ask of the file system, beside reading and writing:
// what a name is, the DOS read-only rule, whole-file reads and the
// program's own file. Paths here are Linux paths (resolve DOS-style names
// with dos_path.h first), each walked by path_walk.h and so under its rule
// on symbolic links. Results are IoStatus values with DOS numbers.
#ifndef PLATFORM_FILES_H_
#define PLATFORM_FILES_H_

#include <cstdint>
#include <string>

#include "platform/dos_error.h"

namespace platform {

// What stat() says of a name, links followed.
struct FileInfo {
  bool directory = false;
  bool regular = false;
  uint32_t mode = 0;  // permission and set-ID bits (07777)
  uint32_t uid = 0;
  uint32_t gid = 0;
  int64_t size = 0;
  uint64_t device = 0;  // with `inode`, which file it is
  uint64_t inode = 0;
};

// Fills `info` for `path`. A missing name gives 2, a missing directory of
// the name 3.
IoStatus file_info(const std::string& path, FileInfo* info);

// Returns true when the file is read-only as DOS sees it: its owner has no
// write bit, whoever runs the program (root included).
bool is_read_only(const FileInfo& info);

// Returns ok when what `info` describes may be written or replaced as DOS
// allowed it; else 5: a directory (EISDIR), a device, FIFO or socket
// (kNotARegularFile), a read-only file (EACCES).
IoStatus check_replaceable(const FileInfo& info);

// Opens `path` with `flags` (O_RDONLY, O_RDWR, O_CREAT ...), never blocking
// (a FIFO would wait for a writer for ever), close-on-exec, and refuses what
// is no regular file: a directory (5, EISDIR), a device, FIFO or socket
// (5, kNotARegularFile). A missing name gives 2, a missing directory 3.
// On success `*fd` is the open descriptor.
IoStatus open_regular_file(const std::string& path, int flags, int* fd);

// Returns the directory part of `path` with its slash; "" when it has none.
std::string directory_of(const std::string& path);

// Returns true when the user who runs the program may write `path`.
bool may_write(const std::string& path);

// Returns the folder of `path` as an absolute name ending in `/` when it
// exists and the user who runs the program may not write in it (so no file
// there can be created or replaced); empty otherwise.
std::string unwritable_folder(const std::string& path);

// Returns 0 when `path` names an existing directory; 3 when it is missing
// or no directory, 5 when it may not be looked at.
IoStatus directory_status(const std::string& path);

// Makes the directory `path` (mode 0777 less the umask); ok when it is
// there already.
IoStatus make_directory(const std::string& path);

// Makes the directory `path` and each missing one on its way, every step
// walked under the rule on symbolic links; ok when they are there already.
IoStatus make_directories(const std::string& path);

// Reads the whole file `path` into `out`.
IoStatus read_whole_file(const std::string& path, std::string* out);

// Returns the path of this program's own file ("/proc/self/exe"), or an
// empty string when it cannot be told.
std::string own_program_path();

// Returns the file mode a new file gets: 0666 less the umask.
uint32_t new_file_mode();

// Returns true when `a` and `b` name the same existing file (device and
// inode, links followed), whatever their spelling.
bool same_file(const std::string& a, const std::string& b);

// Returns the name that `path` leads to once every symbolic link on its way
// is followed, also when the last link points to a name that does not exist
// yet (a dangling link); `path` itself when it is no link. Each link's target
// counts from the link's own directory. A link that the rule on symbolic
// links refuses ends the chain: the name is returned, and the next look at
// it fails with that refusal.
std::string follow_links(const std::string& path);

}  // namespace platform

#endif  // PLATFORM_FILES_H_
