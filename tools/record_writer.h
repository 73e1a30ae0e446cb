// What the user file generators share: their start (--help, --force and the
// usage line), their number arguments, and writing a file of fixed-size records (each packed by its
// file's codec), a failure told on stderr.
#ifndef TOOLS_RECORD_WRITER_H_
#define TOOLS_RECORD_WRITER_H_

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/path_walk.h"
#include "platform/process.h"
#include "terminal/usage.h"

namespace tools {

// Returns argument `index` read as a decimal number, or `fallback` when the
// command line is shorter.
inline unsigned long number_argument(int argc, char** argv, int index, unsigned long fallback) {
  return index < argc ? std::strtoul(argv[index], nullptr, 10) : fallback;
}

// Takes every "--force" out of the arguments (argc shrinks); returns true
// when there was one: the generator may then overwrite an existing file.
inline bool take_force(int* argc, char** argv) {
  bool force = false;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strcmp(argv[i], "--force") == 0) {
      force = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  return force;
}

// Starts a generator `name`: answers --help (`usage`, then `about`) and
// --version, takes --force out (take_force, into `force`), and refuses fewer
// than two arguments left with `usage` on stderr. Returns the exit code when
// the run ends here (0 or 2), or none to go on.
inline std::optional<int> start_generator(int* argc, char** argv, const char* name,
                                          const char* usage, const char* about, bool* force) {
  std::string help = std::string(usage) + about;
  if (terminal::answer_usage(terminal::usage_request(platform::arguments(*argc, argv)), name,
                             help)) {
    return 0;
  }
  *force = take_force(argc, argv);
  if (*argc < 3) {
    std::fputs(usage, stderr);
    return 2;
  }
  return std::nullopt;
}

// Opens `path` for writing a new file (links followed by the suite's rule,
// path_walk.h): one that is already there is refused
// ("PATH: already there; --force overwrites it" on stderr) unless `force`.
// Returns nullptr once the reason is on stderr.
inline std::FILE* open_new_file(const char* path, bool force) {
  int fd = -1;
  int flags = O_WRONLY | O_CREAT | (force ? O_TRUNC : O_EXCL);
  platform::IoStatus opened = platform::open_walked(path, flags, 0666, &fd);
  if (!opened.ok()) {
    errno = opened.error;
  } else if (std::FILE* out = fdopen(fd, "wb")) {
    return out;
  } else {
    int error = errno;  // close must not take fdopen's reason
    close(fd);
    errno = error;
  }
  if (errno == EEXIST) {
    std::fprintf(stderr, "%s: already there; --force overwrites it\n", path);
  } else {
    std::perror(path);
  }
  return nullptr;
}

// Fills a zeroed record of the file; `index` counts from 0.
using RecordFiller = std::function<void(long index, unsigned char* record)>;

// Writes `count` records of `record_size` bytes to the new file `path`
// (an existing one only with `force`), each made by `fill`, in order.
// Returns the exit code: 0, or 1 once "PATH: reason" is on stderr.
inline int write_records(const char* path, long count, size_t record_size, bool force,
                         const RecordFiller& fill) {
  if (count < 0) {
    std::fprintf(stderr, "%s: a negative number of records\n", path);
    return 1;
  }
  std::FILE* out = open_new_file(path, force);
  if (out == nullptr) return 1;
  std::vector<unsigned char> record(record_size);
  for (long i = 0; i < count; ++i) {
    std::fill(record.begin(), record.end(), 0);
    fill(i, record.data());
    if (std::fwrite(record.data(), 1, record.size(), out) != record.size()) {
      std::perror(path);
      std::fclose(out);
      return 1;
    }
  }
  if (std::fclose(out) != 0) {
    std::perror(path);
    return 1;
  }
  return 0;
}

}  // namespace tools

#endif  // TOOLS_RECORD_WRITER_H_
