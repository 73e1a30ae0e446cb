// The daily lists program: today's callers list from the Maximus system log,
// on request the list of all users, and the settings that drive both.
#ifndef VESKAR_RUN_H_
#define VESKAR_RUN_H_

#include <string>
#include <vector>

#include "platform/run_end.h"
#include "terminal/usage.h"

namespace veskar {

// The program as main hands it to program_main: its name, its --help text,
// the version its banner shows, its options, and its run. The run takes the
// arguments after the program name and is the one place that writes the
// fixed messages and picks the exit code. A file failure the program does
// not handle ends the process there with the run-time error report.
// The run's exit code is the one finish (platform/run_end.h) gives at its
// end; a run-time error ends the program there instead.
extern const terminal::Program kProgram;

}  // namespace veskar

#endif  // VESKAR_RUN_H_
