// The daily lists program: today's callers list from the Maximus system log,
// on request the list of all users, and the settings that drive both.
#ifndef DAILY_RUN_H_
#define DAILY_RUN_H_

#include <string>
#include <vector>

#include "platform/process.h"

namespace daily {

// Runs the program with the arguments after the program name. Returns the
// exit code; an unhandled I/O failure ends the process from inside.
platform::ExitCode run(const std::vector<std::string>& args);

}  // namespace daily

#endif  // DAILY_RUN_H_
