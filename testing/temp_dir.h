// A scratch directory for a test, removed with everything in it at the end.
#ifndef TESTING_TEMP_DIR_H_
#define TESTING_TEMP_DIR_H_

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Returns path() joined with `name`.
  std::string file(std::string_view name) const;
  // Writes `bytes` to `name` below the directory (directories made as needed).
  void write(std::string_view name, std::string_view bytes) const;
  // Returns the bytes of `name`, or "<missing>" when it cannot be read.
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;
  // Returns the names directly in the directory, sorted.
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

// Returns the whole file at `path`, or "<missing>".
std::string read_file(const std::string& path);
void write_file(const std::string& path, std::string_view bytes);

}  // namespace testing_support

#endif  // TESTING_TEMP_DIR_H_
