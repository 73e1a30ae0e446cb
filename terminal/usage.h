// The start that every program and tool of the suite shares: the answers to
// --help (also -h and /?) and --version, given before anything is read or
// written; the refusal of an option the program does not take; and the
// options every program takes alike, -q/--quiet and --color=WHEN.
#ifndef TERMINAL_USAGE_H_
#define TERMINAL_USAGE_H_

#include <optional>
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

// Returns the answer to --version: "PROGRAM OWN (board tools VERSION)", or
// "PROGRAM (board tools VERSION)" without a version of its own, then the
// copyright line and "License: MIT", each line with its line end.
std::string version_text(std::string_view program, std::string_view own_version = "");

// Answers `request` on standard output: `help` as it stands, or
// version_text(). Returns true when it answered (the run then ends with
// exit 0), false for kNone.
bool answer_usage(UsageRequest request, std::string_view program, std::string_view help,
                  std::string_view own_version = "");

// One of a program's own options, as typed ("--output", "-o"). One that
// takes a value takes it as the next argument or, for a long one, after "="
// ("--output=DIR").
struct Option {
  std::string_view name;
  bool takes_value = false;
};

// Returns the refusal of the first argument before "--" that begins with
// "-" (not "-" alone) and is none of `options` nor --help, -h, --version:
// "unknown option ARG (see PROGRAM --help)", or "OPTION needs a value" for a
// value option that ends the line. None when every one is known.
std::optional<std::string> refused_option(std::string_view program,
                                          const std::vector<std::string>& args,
                                          const std::vector<Option>& options);

// The options that program_main takes for every program, out of its
// arguments: -q/--quiet, and for a program that colours
// --color=auto|always|never (also --color WHEN).
struct CommonOptions {
  bool quiet = false;
  std::string colour = "auto";
};

// Takes the common options out of `*args` (before "--") into `*out`.
// Returns the refusal of a --color value other than auto, always and never,
// or none.
std::optional<std::string> take_common_options(std::string_view program,
                                               std::vector<std::string>* args, CommonOptions* out);

// How program_main treats the options of a program: it checks them against
// the program's table and takes the common ones, or the run parses and
// refuses its own (a settings tool).
enum class OptionCheck { kChecked, kOwn };

// What a program or tool hands to program_main: its name, its --help text,
// the version its banner shows (empty for a tool), how its options are
// checked, its own options, whether it colours, and the run that takes its arguments (the
// common options taken out) and returns the exit code.
struct Program {
  std::string_view name;
  std::string_view help;
  std::string_view own_version;
  OptionCheck check;
  std::vector<Option> options;
  bool colours;  // its console shows colours: it takes --color
  int (*run)(const std::vector<std::string>& args);
};

// The whole of a main(): start_program(), --help and --version answered
// (exit 0); for a checked program an unknown option or a bad --color value
// refused ("PROGRAM: ..." on standard error, exit 2, nothing read or
// written), --color applied to the console and --quiet's standard output
// silenced; then `program.run` on the arguments. Returns the exit code.
int program_main(int argc, char** argv, const Program& program);

}  // namespace terminal

#endif  // TERMINAL_USAGE_H_
