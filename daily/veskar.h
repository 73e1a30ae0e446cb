// The daily lists program: today's callers list from the Maximus system log,
// on request the list of all users, and the settings that drive both.
#ifndef DAILY_VESKAR_H_
#define DAILY_VESKAR_H_

#include <string>
#include <vector>

namespace daily {

// The ends the program reports itself.
enum class Exit : int { kOk = 0, kFailure = 1 };

// Runs the program with the arguments after the program name. Returns the
// exit code; an unhandled I/O failure ends the process from inside.
Exit run(const std::vector<std::string>& args);

}  // namespace daily

#endif  // DAILY_VESKAR_H_
