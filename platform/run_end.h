// How a run ends, the same value for every program and tool: the steps hand
// it up to the top level, where finish() alone writes the last line on
// standard error and gives the exit code (or ends with the run-time error
// report). Lower code returns it rather than printing or exiting.
#ifndef PLATFORM_RUN_END_H_
#define PLATFORM_RUN_END_H_

#include <string>
#include <utility>

#include "platform/dos_error.h"
#include "platform/process.h"

namespace platform {

struct RunEnd {
  // The exit code of a run that ends without the run-time error report.
  int code = static_cast<int>(ExitCode::kOk);
  // A failed file operation the program does not handle: its DOS number and
  // name end the run with "Runtime error N at LOCATION." and exit code N.
  int dos = 0;
  const char* location = "";
  // The line for standard error, "NAME: REASON" of the failure; empty for
  // none. It goes out as "PROGRAM: LINE".
  std::string complaint;
  // How finish ends the run: by handing main the exit code; at once, the
  // exit hooks first (so the terminal is restored before the lines), as the
  // end of a form's input does; or by SIGINT, for Ctrl-C typed at a form.
  enum class Stop { kReturn, kAtOnce, kInterrupt };
  Stop stop = Stop::kReturn;
  // A second line "PROGRAM: NOTE" after the complaint: what the end leaves
  // undone. Empty for none.
  std::string note{};

  bool ok() const { return code == static_cast<int>(ExitCode::kOk) && dos == 0; }

  static RunEnd Ok() { return {}; }
  // A failure with exit code `code`, told by "PROGRAM: COMPLAINT".
  static RunEnd Failure(std::string complaint = "", int code = static_cast<int>(ExitCode::kFailure)) {
    return {.code = code, .complaint = std::move(complaint)};
  }
  // Exit code 1 at once, told by "PROGRAM: COMPLAINT" below the restored terminal.
  static RunEnd AtOnce(std::string complaint) {
    RunEnd end = Failure(std::move(complaint));
    end.stop = Stop::kAtOnce;
    return end;
  }
  static RunEnd Interrupted() {
    RunEnd end = Failure();
    end.stop = Stop::kInterrupt;
    return end;
  }
  // The end for the file failure `failed`: a link that the rule on symbolic
  // links refused ends the run with its line and exit code 1, whatever the
  // program does with other failures of that file; else `otherwise`.
  static RunEnd ForFailure(const IoStatus& failed, RunEnd otherwise) {
    return failed.link_refused() ? Failure(failed.link_refusal) : std::move(otherwise);
  }
  static RunEnd RuntimeError(int dos, const char* location, std::string complaint = "") {
    return {.code = static_cast<int>(ExitCode::kFailure),
            .dos = dos,
            .location = location,
            .complaint = std::move(complaint)};
  }
};

// Ends the run as `end` says: writes its complaint and note on standard
// error (through warn, so by the rule for unsafe bytes), then either ends the
// program with the run-time error report (runtime_error_exit) or returns the
// exit code for main to return; a run that stops at once or by SIGINT ends
// here (std::exit, interrupt_exit). REQUIRES: what the program shows on its console is
// flushed, and a terminal it changed restored where the line must stand
// below the screen.
int finish(const RunEnd& end);

}  // namespace platform

#endif  // PLATFORM_RUN_END_H_
