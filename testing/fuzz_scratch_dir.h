// A scratch directory for a fuzz target that must hand its input to code
// reading files: one of this process's own under $TMPDIR (or /tmp), so that
// parallel fuzzing jobs keep apart, removed with all it holds when the
// process exits normally (libFuzzer's end of run included).
#ifndef TESTING_FUZZ_SCRATCH_DIR_H_
#define TESTING_FUZZ_SCRATCH_DIR_H_

#include <fcntl.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::fuzz {

// Returns the directory, made at the first call; aborts when it can't be made.
inline const std::string& scratch_dir() {
  // Never destroyed, so that the exit handler still finds the name.
  static const std::string* dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/board-fuzz-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch_dir(), ignored);
    });
    return new std::string(tmpl);
  }();
  return *dir;
}

// Returns the path of `name` in the scratch directory, its contents now `bytes`.
inline std::string write_scratch_file(std::string_view name, std::string_view bytes) {
  std::string path = scratch_dir() + "/" + std::string(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  if (std::fclose(f) != 0) std::abort();
  return path;
}

// Returns a descriptor that swallows what is written to it (a console's
// output, say), opened at the first call.
inline int discard_fd() {
  static const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  return fd;
}

inline std::string_view as_text(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace platform::fuzz

#endif  // TESTING_FUZZ_SCRATCH_DIR_H_
