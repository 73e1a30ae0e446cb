// The answers that every program and tool of the suite gives, before it
// reads or writes anything, to --help (also -h and /?) and --version, and the
// hint for a misspelt long option.
#ifndef TERMINAL_USAGE_H_
#define TERMINAL_USAGE_H_

#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// The suite's version, one for every program and tool.
std::string_view suite_version();

// What the arguments ask before a run.
enum class UsageRequest { kNone, kHelp, kVersion };

// Returns kHelp when any argument is --help, -h or /?, else kVersion when any
// is --version, else kNone.
UsageRequest usage_request(const std::vector<std::string>& args);

// Answers `request` on standard output: `help` as it stands, or the line
// "PROGRAM (board tools) VERSION". Returns true when it answered (the run
// then ends with exit 0), false for kNone.
bool answer_usage(UsageRequest request, std::string_view program, std::string_view help);

// For each argument that starts with "--" and is none of `known` (nor
// --help or --version), writes "PROGRAM: unknown option ARG (see PROGRAM
// --help)" on standard error. The run goes on.
void hint_unknown_options(std::string_view program, const std::vector<std::string>& args,
                          const std::vector<std::string_view>& known = {});

// As hint_unknown_options, but the lines are written when the run ends
// (after the terminal is restored), for a program that clears the screen
// at its start and would wipe them from a terminal.
// REQUIRES: start_program() has been called.
void hint_unknown_options_at_exit(std::string_view program, const std::vector<std::string>& args,
                                  const std::vector<std::string_view>& known = {});

// When a program hints at misspelt long options: never (it refuses unknown
// options itself), at once, or at the end of the run.
enum class OptionHints { kNone, kAtStart, kAtExit };

// What a program or tool hands to program_main: its name, its --help text,
// its hints, and the run that takes its arguments and returns the exit code.
struct Program {
  std::string_view name;
  std::string_view help;
  OptionHints hints;
  int (*run)(const std::vector<std::string>& args);
};

// The whole of a main(): start_program(), --help and --version answered
// (exit 0), the hints given, then `program.run` on the arguments. Returns
// the exit code.
int program_main(int argc, char** argv, const Program& program);

}  // namespace terminal

#endif  // TERMINAL_USAGE_H_
