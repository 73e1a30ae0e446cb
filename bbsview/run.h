// bbsview's run: reads the arguments, shows, checks or publishes each file,
// and is the one place that turns a failure into its message and exit code.
#ifndef BBSVIEW_RUN_H_
#define BBSVIEW_RUN_H_

#include "terminal/usage.h"

namespace bbsview {

// The program as main hands it to program_main: its name, its --help text
// and its options. The run returns the exit code, as finish
// (platform/run_end.h) gives it at the end of the run: 2 for arguments it
// refuses; a run-time error ends the program there instead.
extern const terminal::Program kProgram;

}  // namespace bbsview

#endif  // BBSVIEW_RUN_H_
