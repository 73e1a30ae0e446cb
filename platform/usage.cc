/*
 * Answers requests for help or the version and points out options a program does not know.
 * usage_request turns the arguments into a request, and answer_usage prints the reply, returning
 * false when there was nothing to answer. The hint about unknown options goes to standard error
 * and stops nothing.
 */
#include "platform/usage.h"

#include <cstdio>

namespace platform {

std::string_view suite_version() { return BOARD_VERSION; }

UsageRequest usage_request(const std::vector<std::string>& args) {
  bool version = false;
  for (const std::string& a : args) {
    // Help wins wherever it stands: --version followed by -h gives kHelp.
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
  for (const std::string& a : args) {
    // Plain words, single-dash options and a bare -- pass without a hint.
    if (a.size() < 3 || a.compare(0, 2, "--") != 0 || a == "--help" || a == "--version") continue;
    bool is_known = false;
    // The whole argument must match, so --name=value is unknown even when --name is listed.
    for (std::string_view k : known) is_known = is_known || a == k;
    if (is_known) continue;
    std::fprintf(stderr, "%.*s: unknown option %s (see %.*s --help)\n",
                 static_cast<int>(program.size()), program.data(), a.c_str(),
                 static_cast<int>(program.size()), program.data());
  }
}

}  // namespace platform
