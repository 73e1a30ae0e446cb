#include "terminal/usage.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/fd_io.h"
#include "platform/process.h"
#include "text/safe_text.h"

namespace terminal {
namespace {

// The hint lines, "PROGRAM: unknown option ARG (see PROGRAM --help)" each.
std::string hint_lines(std::string_view program, const std::vector<std::string>& args,
                       const std::vector<std::string_view>& known) {
  std::string lines;
  for (const std::string& a : args) {
    if (a.size() < 3 || a.compare(0, 2, "--") != 0 || a == "--help" || a == "--version") continue;
    bool is_known = false;
    for (std::string_view k : known) is_known = is_known || a == k;
    if (is_known) continue;
    lines.append(program);
    lines += ": unknown option " + text::safe_name(a) + " (see ";
    lines.append(program);
    lines += " --help)\n";
  }
  return lines;
}

// Hint lines kept for the end of the run, written without allocating (the
// end may be a signal's).
char deferred[2048];
volatile sig_atomic_t deferred_length = 0;

void write_deferred() {
  size_t n = static_cast<size_t>(deferred_length);
  deferred_length = 0;
  if (n > 0) platform::write_all(STDERR_FILENO, std::string_view(deferred, n));
}

}  // namespace

std::string_view suite_version() { return BOARD_VERSION; }

UsageRequest usage_request(const std::vector<std::string>& args) {
  bool version = false;
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h" || a == "/?") return UsageRequest::kHelp;
    version = version || a == "--version";
  }
  return version ? UsageRequest::kVersion : UsageRequest::kNone;
}

bool answer_usage(UsageRequest request, std::string_view program, std::string_view help) {
  switch (request) {
    case UsageRequest::kNone:
      return false;
    case UsageRequest::kHelp:
      std::fwrite(help.data(), 1, help.size(), stdout);
      break;
    case UsageRequest::kVersion:
      std::printf("%.*s (board tools) %.*s\n", static_cast<int>(program.size()), program.data(),
                  static_cast<int>(suite_version().size()), suite_version().data());
      break;
  }
  std::fflush(stdout);
  return true;
}

void hint_unknown_options(std::string_view program, const std::vector<std::string>& args,
                          const std::vector<std::string_view>& known) {
  std::string lines = hint_lines(program, args, known);
  std::fwrite(lines.data(), 1, lines.size(), stderr);
}

void hint_unknown_options_at_exit(std::string_view program, const std::vector<std::string>& args,
                                  const std::vector<std::string_view>& known) {
  std::string lines = hint_lines(program, args, known);
  if (lines.empty()) return;
  deferred_length = 0;
  size_t n = std::min(lines.size(), sizeof deferred);
  std::memcpy(deferred, lines.data(), n);
  deferred_length = static_cast<sig_atomic_t>(n);
  platform::add_exit_hook(write_deferred);
}

int program_main(int argc, char** argv, const Program& program) {
  platform::start_program();
  std::vector<std::string> args = platform::arguments(argc, argv);
  if (answer_usage(usage_request(args), program.name, program.help)) return 0;
  if (program.hints == OptionHints::kAtStart) hint_unknown_options(program.name, args);
  if (program.hints == OptionHints::kAtExit) hint_unknown_options_at_exit(program.name, args);
  return program.run(args);
}

}  // namespace terminal
