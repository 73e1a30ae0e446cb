// What `callers` writes: the MECCA display file the board shows, and the same
// list as plain text on the console, row by row in step.
#ifndef CALLERS_MECCA_OUTPUT_H_
#define CALLERS_MECCA_OUTPUT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "callers/control_file.h"
#include "callers/log_scan.h"

namespace platform {
class DisplayFile;
}  // namespace platform
namespace terminal {
class Console;
}  // namespace terminal

namespace callers {

class MeccaOutput {
 public:
  MeccaOutput(const ControlSettings& settings, terminal::Console& console,
              platform::DisplayFile& file)
      : settings_(settings), console_(console), file_(file) {}

  // The banner and comment line, the title, the column titles and the rule.
  void write_header();
  // One listed call, on both outputs.
  void write_row(const CallRow& row);
  // The line that says no one called in the window.
  void write_no_callers();
  // The closing colour token; the caller then commits the file.
  void write_trailer();

 private:
  void both(std::string_view console_text, std::string_view file_text);
  // The console's row; `name`, `calls`, `online`: the widths the caller's text shows.
  void write_console_row(const CallRow& row, size_t name, size_t calls, size_t online);
  // Appends a value of the caller's to the console's row, blanked and made safe.
  void append_caller_text(std::string_view text);
  std::string period() const;  // "24 hours" or "N days"

  const ControlSettings& settings_;
  terminal::Console& console_;
  platform::DisplayFile& file_;
  std::string text_;          // the file's row as it is made, reused
  std::string console_text_;  // the console's row as it is made, reused
  std::string caller_text_;   // one value of the caller's, blanked
};

}  // namespace callers

#endif  // CALLERS_MECCA_OUTPUT_H_
