// The run of quorvine: the report mode, or the install mode when the
// arguments ask for it.
#ifndef QUORVINE_RUN_H_
#define QUORVINE_RUN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/run_end.h"
#include "terminal/usage.h"

namespace quorvine {

// Returns true when the arguments ask for the install mode: one is
// --install, or the first one's first character, upper-cased, is "I".
bool wants_install_mode(const std::vector<std::string>& args);

// Returns the run-time line that ends a report run, from "Run time:" to the
// closing parenthesis, with the hint of code 1 on its second line.
std::string run_time_line(int code, int64_t centiseconds);

// The program as main hands it to program_main: its name, its --help text,
// the version its banner shows, its options, and its run. The run takes the
// arguments after the program name (REQUIRES: platform::start_program() has
// been called, as program_main does first).
// The run's exit code is the one finish (platform/run_end.h) gives at its
// end; a run-time error ends the program there instead.
extern const terminal::Program kProgram;

}  // namespace quorvine

#endif  // QUORVINE_RUN_H_
