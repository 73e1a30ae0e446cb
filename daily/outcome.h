// How a step of the run ended, handed up to run(), which alone writes the
// program's fixed messages and the run-time error report and picks the exit
// code.
#ifndef DAILY_OUTCOME_H_
#define DAILY_OUTCOME_H_

#include <string>
#include <utility>

namespace daily {

// The failures that the program reports itself, each with a console message
// of its own but kSettingsLocked and kTerminalTooSmall (standard error only);
// each ends the run with exit code 1.
enum class Stop {
  kNone,
  kBadOutput,
  kLogNotFound,
  kLogSeekError,
  kSettingsLocked,
  kTerminalTooSmall,
};

struct Outcome {
  Stop stop = Stop::kNone;
  std::string log_name;  // the log that kLogNotFound names, as the settings give it
  // A failed file operation that the program does not handle: its DOS number
  // and name end the run with "Runtime error N at LOCATION." and exit code N.
  int dos = 0;
  const char* location = "";
  // What the run tells standard error beside the message: a file and why
  // it failed, "PATH: REASON"; empty for nothing.
  std::string complaint;

  bool ok() const { return stop == Stop::kNone && dos == 0; }

  static Outcome Ok() { return {}; }
  static Outcome Stopped(Stop stop, std::string log_name = "", std::string complaint = "") {
    return {stop, std::move(log_name), 0, "", std::move(complaint)};
  }
  static Outcome RuntimeError(int dos, const char* location, std::string complaint = "") {
    return {Stop::kNone, "", dos, location, std::move(complaint)};
  }
};

}  // namespace daily

#endif  // DAILY_OUTCOME_H_
