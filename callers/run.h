// The run of `callers`: the control file, the log, the window of days, and
// the list written to the MECCA display file and the console in step.
#ifndef CALLERS_RUN_H_
#define CALLERS_RUN_H_

#include <string>
#include <vector>

#include "platform/run_end.h"
#include "terminal/usage.h"

namespace callers {

// The program as main hands it to program_main: its name, its --help text,
// its options (none beyond the common ones), and its run. The run does not
// use the arguments after the program name. A log that cannot be opened or
// read, or a display file that cannot be created or written, ends with
// "callers: PATH: system text" on standard error and exit code 1; the
// previous display file then stays. So does a display file that is the log
// or the control file ("PATH: Same file as ...") and a control file behind
// a link the link rule refuses. A control file that is no regular file is
// ignored with a line on standard error; a missing one is told only when the
// run then fails. The exit code is the one finish (platform/run_end.h) gives.
extern const terminal::Program kProgram;

}  // namespace callers

#endif  // CALLERS_RUN_H_
