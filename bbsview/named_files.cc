#include "bbsview/named_files.h"

#include <vector>

#include "bbsview/view_file.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/input_file.h"

namespace bbsview {
namespace {

// Reads `path` whole, up to the limit; false with `*error` when it can't.
bool read_bounded(const std::string& path, std::string* bytes, platform::IoStatus* error) {
  platform::InputFile input;
  platform::IoStatus s = input.open(path);
  if (s.ok()) s = input.read_at(0, kMeccaSourceLimit + 1, bytes);
  *error = s;
  return s.ok();
}

std::string reason(const platform::IoStatus& s) {
  return s.link_refused() ? s.link_refusal : s.text();
}

}  // namespace

NamedFileReader files_named_in(const std::string& source_path) {
  std::string folder = platform::directory_of(source_path);
  return [folder](std::string_view name) {
    NamedFile file;
    std::string written(name);
    bool absolute = !written.empty() && (written[0] == '/' || written[0] == '\\');
    std::vector<std::string> tries = {written};
    if (!absolute && !folder.empty()) tries.insert(tries.begin(), folder + written);
    platform::IoStatus first_error;
    for (size_t i = 0; i < tries.size(); ++i) {
      platform::IoStatus error;
      file.bytes.clear();
      if (read_bounded(platform::resolve_dos_path(tries[i]), &file.bytes, &error)) {
        if (file.bytes.size() > kMeccaSourceLimit) {
          file.error =
              "larger than the " + std::to_string(kMeccaSourceLimit / 1024) + " KB bbsview reads";
          return file;
        }
        file.found = true;
        return file;
      }
      // A file that is there but refused is told as it is; a missing one is
      // looked for in the next place.
      if (i == 0) first_error = error;
      if (error.link_refused() || (error.dos != 2 && error.dos != 3)) {
        file.error = reason(error);
        return file;
      }
    }
    file.error = reason(first_error);
    return file;
  };
}

}  // namespace bbsview
