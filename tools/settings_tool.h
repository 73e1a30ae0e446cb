// What the two settings tools (veskar-settings, set-quorvine-block) share:
// their exit statuses, the end told by one line on standard error, texts
// between the command line (UTF-8 on a UTF-8 locale) and code page 437,
// and the main() around their steps (numbers: arguments.h).
#ifndef TOOLS_SETTINGS_TOOL_H_
#define TOOLS_SETTINGS_TOOL_H_

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/process.h"
#include "platform/run_end.h"
#include "terminal/console.h"
#include "terminal/usage.h"
#include "text/cp437.h"
#include "text/safe_text.h"
#include "tools/arguments.h"

namespace tools {

constexpr int kFileFailure = 1;   // a file could not be read or written
constexpr int kUsageFailure = 2;  // a field, value or option refused

// The end told by "PROGRAM: MESSAGE" on standard error (through finish and
// warn, which shows it as safe_name does: it names files and carries
// arguments), exit code `code`.
inline platform::RunEnd complain(const std::string& message, int code) {
  return platform::RunEnd::Failure(message, code);
}

// The end after the file operation `failed`: told by `message`, exit code
// kFileFailure, or by the refusal of a link on the way (RunEnd::ForFailure).
inline platform::RunEnd complain_of(const platform::IoStatus& failed, const std::string& message) {
  return platform::RunEnd::ForFailure(failed, complain(message, kFileFailure));
}

// The end of a run that printed to standard output: a failed flush is a file failure.
inline platform::RunEnd printed() {
  return std::fflush(stdout) == 0 ? platform::RunEnd::Ok() : complain("", kFileFailure);
}

// Returns a text typed on the command line as code page 437, as the forms
// take typed keys; for_printing gives a stored text back the other way,
// through the rule for unsafe bytes (its control bytes as their glyphs on a
// UTF-8 locale, which from_command_line takes back; else as "?").
inline std::string from_command_line(std::string_view text) {
  return text::locale_is_utf8() ? text::utf8_to_cp437(text) : std::string(text);
}
inline std::string for_printing(std::string_view text) { return text::safe_cp437(text); }

// The whole of a settings tool's main(): --help and --version answered, no
// hints at misspelt options (the tool refuses unknown ones itself), then
// `Steps` on the arguments, its end told and turned into the exit code.
template <platform::RunEnd (*Steps)(const std::vector<std::string>&)>
int settings_tool_main(int argc, char** argv, std::string_view program, std::string_view help) {
  auto run = [](const std::vector<std::string>& args) { return platform::finish(Steps(args)); };
  return terminal::program_main(argc, argv,
                                {program, help, "", terminal::OptionCheck::kOwn, {}, false, run});
}

}  // namespace tools

#endif  // TOOLS_SETTINGS_TOOL_H_
