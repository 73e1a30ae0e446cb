// bbsview's run: reads the arguments, shows, checks or publishes each file,
// and is the one place that turns a failure into its message and exit code.
#ifndef BBSVIEW_RUN_H_
#define BBSVIEW_RUN_H_

#include <string>
#include <vector>

#include "platform/run_end.h"

namespace bbsview {

// Returns the exit code, as finish (platform/run_end.h) gives it at the end
// of the run; a run-time error ends the program there instead.
int run(const std::vector<std::string>& args);

}  // namespace bbsview

#endif  // BBSVIEW_RUN_H_
