// The run of quorvine: start-up, the console banner, the report mode and
// the one exit routine through which every report-mode run ends.
#ifndef RANKING_PROGRAM_H_
#define RANKING_PROGRAM_H_

#include <chrono>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "ranking/settings_block.h"

namespace ranking {

// Returns true when the first argument asks for the install mode: its first
// character, upper-cased, is "I".
bool wants_install_mode(int argc, char** argv);

// Returns the run-time line of `exit_program`, from "Run time:" to the
// closing parenthesis, with the hint of code 1 on its second line.
std::string run_time_line(int code, int64_t centiseconds);

class Program {
 public:
  Program(platform::Screen* screen, const SettingsBlock& settings)
      : screen_(screen), settings_(settings) {}

  // Clears the screen, draws the six banner rows, leaves the cursor at
  // column 1, row 8 in light green and records the start time.
  void show_banner();
  // Writes the run-time line and ends the program with `code` (0 or 1).
  [[noreturn]] void exit_program(int code);
  // Scans and ranks the user file, writes the report, and exits.
  [[noreturn]] void report_mode();

  platform::Screen* screen() { return screen_; }
  SettingsBlock& settings() { return settings_; }

 private:
  // Writes a failure line at the cursor and exits with code 1.
  [[noreturn]] void fail(const std::string& message);

  platform::Screen* screen_;
  SettingsBlock settings_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace ranking

#endif  // RANKING_PROGRAM_H_
