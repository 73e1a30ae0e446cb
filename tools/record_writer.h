// What the user file generators share: their number arguments, text fields
// and writing a file of fixed-size records, a failure told on stderr.
#ifndef TOOLS_RECORD_WRITER_H_
#define TOOLS_RECORD_WRITER_H_

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tools {

// Returns argument `index` read as a decimal number, or `fallback` when the
// command line is shorter.
inline unsigned long number_argument(int argc, char** argv, int index, unsigned long fallback) {
  return index < argc ? std::strtoul(argv[index], nullptr, 10) : fallback;
}

// Copies `text` into a zeroed field of `width` bytes, cut so that at least
// one zero byte ends it.
inline void put_text(unsigned char* field, size_t width, const std::string& text) {
  std::memcpy(field, text.data(), text.size() < width - 1 ? text.size() : width - 1);
}

// Fills a zeroed record of the file; `index` counts from 0.
using RecordFiller = std::function<void(long index, unsigned char* record)>;

// Writes `count` records of `record_size` bytes to `path`, each made by
// `fill`, in order. Returns the exit code: 0, or 1 once "PATH: reason" is on
// stderr.
inline int write_records(const char* path, long count, size_t record_size,
                         const RecordFiller& fill) {
  if (count < 0) {
    std::fprintf(stderr, "%s: a negative number of records\n", path);
    return 1;
  }
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) {
    std::perror(path);
    return 1;
  }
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
