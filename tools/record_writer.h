// What the user file generators share: their start (--help, --force, the
// usage line and their arguments, read strictly), and writing a file of fixed-size records (each
// packed by its file's codec), each ending through platform::RunEnd.
#ifndef TOOLS_RECORD_WRITER_H_
#define TOOLS_RECORD_WRITER_H_

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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
#include "tools/arguments.h"

namespace tools {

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

// The end of a tool that refuses an argument: "PROGRAM: WHAT (see PROGRAM
// --help)" on stderr, exit code 2.
inline platform::RunEnd bad_argument(std::string_view program, const std::string& what) {
  return platform::RunEnd::Failure(what + " (see " + std::string(program) + " --help)",
                                   static_cast<int>(platform::ExitCode::kUsage));
}

// What a user file generator's command line gives: FILE COUNT [SEED
// [MORE...]], and --force.
struct GeneratorLine {
  bool force = false;
  std::string file;
  long count = 0;
  unsigned seed = 0;
  std::vector<std::string> more;  // the arguments after SEED
};

// Starts a generator `name`: answers --help (`usage`, then `about`) and
// --version; refuses an option other than --force, and a COUNT or SEED
// that is no whole number; then reads FILE COUNT [SEED] and at most
// `most_more` arguments after them into `*line` (SEED `seed` when not
// given). The order COUNT FILE is taken too when the first is a whole
// number and the second is not. Returns the end when the run ends here
// (exit code 0 or 2, nothing written), or none to go on.
inline std::optional<platform::RunEnd> start_generator(int argc, char** argv, const char* name,
                                                       const char* usage, const char* about,
                                                       unsigned seed, size_t most_more,
                                                       GeneratorLine* line) {
  std::vector<std::string> args = platform::arguments(argc, argv);
  std::string help = std::string(usage) + about;
  if (terminal::answer_usage(terminal::usage_request(args), name, help)) {
    return platform::RunEnd::Ok();
  }
  if (std::optional<std::string> refused = terminal::refused_option(name, args, {{"--force"}})) {
    return platform::RunEnd::Failure(*refused, static_cast<int>(platform::ExitCode::kUsage));
  }
  std::vector<std::string> operands;
  bool options_end = false;
  for (const std::string& a : args) {
    if (!options_end && a == "--force") {
      line->force = true;
    } else if (!options_end && a == "--") {
      options_end = true;
    } else {
      operands.push_back(a);
    }
  }
  if (operands.size() < 2 || operands.size() > 3 + most_more) return usage_end(usage);
  constexpr long long kMostRecords = INT32_MAX;
  if (number_in_range(operands[0], 0, kMostRecords) &&
      !number_in_range(operands[1], 0, kMostRecords)) {
    std::swap(operands[0], operands[1]);  // the older order, COUNT FILE
  }
  line->file = operands[0];
  std::optional<long long> count = number_in_range(operands[1], 0, kMostRecords);
  if (!count) {
    return bad_argument(name, "COUNT takes a whole number from 0 to " +
                                  std::to_string(kMostRecords) + ", not " + operands[1]);
  }
  line->count = static_cast<long>(*count);
  line->seed = seed;
  if (operands.size() > 2) {
    std::optional<long long> given = number_in_range(operands[2], 0, UINT32_MAX);
    if (!given) {
      return bad_argument(name, "SEED takes a whole number from 0 to " +
                                    std::to_string(UINT32_MAX) + ", not " + operands[2]);
    }
    line->seed = static_cast<unsigned>(*given);
  }
  line->more.assign(
      operands.begin() + std::min<std::ptrdiff_t>(3, static_cast<std::ptrdiff_t>(operands.size())),
      operands.end());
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
