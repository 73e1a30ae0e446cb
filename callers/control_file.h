// The settings of `callers`, read from the keyword file "callers.ctl" in the
// current directory. Every setting has a default, so a missing file is fine.
#ifndef CALLERS_CONTROL_FILE_H_
#define CALLERS_CONTROL_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class DosTextReader;
struct IoStatus;
}  // namespace platform

namespace callers {

// The name of the control file, in the current directory.
constexpr char kControlFile[] = "callers.ctl";

constexpr size_t kWordCapacity = 255;
constexpr size_t kRestOfLineCapacity = 254;  // the line end counts
constexpr size_t kBoardNameCapacity = 48;
constexpr size_t kExcludeCapacity = 31;
constexpr size_t kColourCapacity = 24;
constexpr size_t kExcludeEntries = 16;

struct ControlSettings {
  std::string maxlog = "max.log";
  std::string callers = "misccallers.mec";
  int32_t days = 0;
  std::string system = "this BBS";
  std::vector<std::string> exclude_list = {"sysop"};
  std::string c_header = "lightred";
  std::string c_system = "yellow";
  std::string c_table = "blue";
  std::string c_line = "lightblue";
  std::string c_data = "green";
  std::string c_name = "lightgreen";
};

// Reads "callers.ctl" from the current directory into a fresh record with
// the defaults, then bounds the day count to 1..7. Never fails: a file that
// is missing or cannot be opened, no regular file (a FIFO or a device) or
// behind a link that the rule on symbolic links refuses leaves the
// defaults. `unread`, when given, says why no file was read (its `reason`
// set for what stands there but is no file, or the refused link), and
// stays ok when one was.
ControlSettings read_control_file(platform::IoStatus* unread = nullptr);

// Reads the keywords of an open control file into `settings` and bounds the
// day count. Exposed for tests and fuzzing.
void read_control_text(platform::DosTextReader& in, ControlSettings* settings);

}  // namespace callers

#endif  // CALLERS_CONTROL_FILE_H_
