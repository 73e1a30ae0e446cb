// What the user file generators share: their start (--help, --force and the
// usage line), their number arguments, and writing a file of fixed-size records (each packed by its
// file's codec), each ending through platform::RunEnd.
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
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/path_walk.h"
#include "platform/process.h"
#include "platform/run_end.h"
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

// The end of a tool whose command line is wrong: `usage` (its lines, each
// with its line end) on stderr, exit code 2.
inline platform::RunEnd usage_end(std::string_view usage) {
  // The tool's own fixed lines: told here, one by one, as the end's one line can't hold them.
  for (size_t end = usage.find('\n'); !usage.empty(); end = usage.find('\n')) {
    platform::warn(usage.substr(0, end));
    usage.remove_prefix(end == std::string_view::npos ? usage.size() : end + 1);
  }
  return platform::RunEnd::Failure("", 2);
}

// The end after a failed call on the file `path`: "PATH: REASON" on stderr,
// the reason the system's text for errno, exit code 1.
inline platform::RunEnd file_failure(const std::string& path) {
  return platform::RunEnd::Failure(path + ": " + platform::system_text(errno));
}

// Starts a generator `name`: answers --help (`usage`, then `about`) and
// --version, takes --force out (take_force, into `force`), and refuses fewer
// than two arguments left with `usage` on stderr. Returns the end when the
// run ends here (exit code 0 or 2), or none to go on.
inline std::optional<platform::RunEnd> start_generator(int* argc, char** argv, const char* name,
                                                       const char* usage, const char* about,
                                                       bool* force) {
  std::string help = std::string(usage) + about;
  if (terminal::answer_usage(terminal::usage_request(platform::arguments(*argc, argv)), name,
                             help)) {
    return platform::RunEnd::Ok();
  }
  *force = take_force(argc, argv);
  if (*argc < 3) return usage_end(usage);
  return std::nullopt;
}

// Opens `path` for writing a new file into `*out` (links followed by the
// suite's rule, path_walk.h): one that is already there is refused
// ("PATH: already there; --force overwrites it") unless `force`.
inline platform::RunEnd open_new_file(const std::string& path, bool force, std::FILE** out) {
  int fd = -1;
  int flags = O_WRONLY | O_CREAT | (force ? O_TRUNC : O_EXCL);
  platform::IoStatus opened = platform::open_walked(path, flags, 0666, &fd);
  if (opened.link_refused()) return platform::RunEnd::Failure(opened.link_refusal);
  if (!opened.ok()) {
    errno = opened.error;
  } else if ((*out = fdopen(fd, "wb")) != nullptr) {
    return platform::RunEnd::Ok();
  } else {
    int error = errno;  // close must not take fdopen's reason
    close(fd);
    errno = error;
  }
  if (errno == EEXIST) {
    return platform::RunEnd::Failure(path + ": already there; --force overwrites it");
  }
  return file_failure(path);
}

// Fills a zeroed record of the file; `index` counts from 0.
using RecordFiller = std::function<void(long index, unsigned char* record)>;

// Writes `count` records of `record_size` bytes to the new file `path`
// (an existing one only with `force`), each made by `fill`, in order.
// Returns the end: ok, or a failure told by "PATH: reason".
inline platform::RunEnd write_records(const std::string& path, long count, size_t record_size,
                                      bool force, const RecordFiller& fill) {
  if (count < 0) return platform::RunEnd::Failure(path + ": a negative number of records");
  std::FILE* out = nullptr;
  if (platform::RunEnd opened = open_new_file(path, force, &out); !opened.ok()) return opened;
  std::vector<unsigned char> record(record_size);
  for (long i = 0; i < count; ++i) {
    std::fill(record.begin(), record.end(), 0);
    fill(i, record.data());
    if (std::fwrite(record.data(), 1, record.size(), out) != record.size()) {
      platform::RunEnd failed = file_failure(path);
      std::fclose(out);
      return failed;
    }
  }
  if (std::fclose(out) != 0) return file_failure(path);
  return platform::RunEnd::Ok();
}

}  // namespace tools

#endif  // TOOLS_RECORD_WRITER_H_
