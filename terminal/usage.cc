/*
 * Answers or refuses a command line before a program's run starts. program_main ties the steps
 * together: usage_request picks help or version and answer_usage prints it, then refused_option
 * checks the arguments against the program's table plus the common options, and
 * take_common_options removes the common ones. Refusals travel back as optional strings, where an
 * empty optional means go on, and become a usage failure in one place.
 */
#include "terminal/usage.h"

#include <cstdio>

#include "platform/console_mode.h"
#include "platform/process.h"
#include "platform/run_end.h"
#include "text/safe_text.h"

namespace terminal {
namespace {

constexpr char kCopyright[] = "Copyright (c) 2026 the board tools team\n";
constexpr char kLicence[] = "License: MIT\n";

std::string see_help(std::string_view program) {
  return " (see " + std::string(program) + " --help)";
}

// A lone "-" is an ordinary argument, while "-5" counts as an option.
bool is_option(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

// Returns the option of `options` that `a` names, alone or as "--NAME=VALUE".
const Option* find_option(const std::string& a, const std::vector<Option>& options) {
  for (const Option& o : options) {
    if (a == o.name) return &o;
    // Only names longer than two characters accept "=", so "-o=x" does not match "-o". For
    // "--output=DIR" the name has 8 characters and a[8] must be "=", which keeps "--outputs=x"
    // from matching.
    if (o.takes_value && o.name.size() > 2 && a.size() > o.name.size() &&
        a.compare(0, o.name.size(), o.name) == 0 && a[o.name.size()] == '=') {
      return &o;
    }
  }
  return nullptr;
}

std::optional<platform::ColourRequest> colour_request_named(const std::string& when) {
  if (when == "auto") return platform::ColourRequest::kAuto;
  if (when == "always") return platform::ColourRequest::kAlways;
  if (when == "never") return platform::ColourRequest::kNever;
  return std::nullopt;
}

}  // namespace

std::string_view suite_version() { return BOARD_VERSION; }

UsageRequest usage_request(const std::vector<std::string>& args) {
  bool version = false;
  for (const std::string& a : args) {
    // Help wins at once, while --version only sets a flag because a later --help still overrides
    // it. The scan does not stop at "--".
    if (a == "--help" || a == "-h" || a == "/?") return UsageRequest::kHelp;
    version = version || a == "--version";
  }
  return version ? UsageRequest::kVersion : UsageRequest::kNone;
}

std::string version_text(std::string_view program, std::string_view own_version) {
  std::string line(program);
  if (!own_version.empty()) line += " " + std::string(own_version);
  line += " (board tools " + std::string(suite_version()) + ")\n";
  return line + kCopyright + kLicence;
}

bool answer_usage(UsageRequest request, std::string_view program, std::string_view help,
                  std::string_view own_version) {
  std::string text;
  switch (request) {
    case UsageRequest::kNone:
      return false;
    case UsageRequest::kHelp:
      text = help;
      break;
    case UsageRequest::kVersion:
      text = version_text(program, own_version);
      break;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  return true;
}

std::optional<std::string> refused_option(std::string_view program,
                                          const std::vector<std::string>& args,
                                          const std::vector<Option>& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") break;
    if (!is_option(a) || a == "--help" || a == "-h" || a == "--version") continue;
    const Option* o = find_option(a, options);
    if (o == nullptr) return "unknown option " + text::safe_name(a) + see_help(program);
    // "--output=DIR" carries its value and differs from the bare name, so nothing is skipped. With
    // "--output -x", the step past the value keeps "-x" from being refused as unknown.
    if (o->takes_value && a == o->name) {
      if (i + 1 >= args.size()) return std::string(o->name) + " needs a value" + see_help(program);
      ++i;  // the value, whatever it looks like
    }
  }
  return std::nullopt;
}

std::optional<std::string> take_common_options(std::string_view program,
                                               std::vector<std::string>* args, CommonOptions* out) {
  std::vector<std::string> kept;
  size_t i = 0;
  for (; i < args->size(); ++i) {
    const std::string& a = (*args)[i];
    if (a == "--") break;
    if (a == "-q" || a == "--quiet") {
      out->quiet = true;
    } else if (a.rfind("--color=", 0) == 0) {
      // "--color=" is 8 characters long. An empty rest is stored too and refused by the check
      // below.
      out->colour = a.substr(8);
    } else if (a == "--color" && i + 1 < args->size()) {
      // A later --color replaces an earlier one. A --color that ends the line has no value to take
      // and stays among the arguments.
      out->colour = (*args)[++i];
    } else {
      kept.push_back(a);
    }
  }
  // The rest is copied from "--" onward, the marker included, so the run can still tell where
  // options end.
  kept.insert(kept.end(), args->begin() + static_cast<std::ptrdiff_t>(i), args->end());
  *args = std::move(kept);
  // This also runs when no --color was given, and the default "auto" passes. The arguments have
  // already been replaced when a refusal is returned.
  if (!colour_request_named(out->colour)) {
    return "--color takes auto, always or never, not " + text::safe_name(out->colour) +
           see_help(program);
  }
  return std::nullopt;
}

int program_main(int argc, char** argv, const Program& program) {
  platform::start_program();
  std::vector<std::string> args = platform::arguments(argc, argv);
  // Answered ahead of the option check, so --help works even beside an unknown option.
  if (answer_usage(usage_request(args), program.name, program.help, program.own_version)) return 0;
  // Such a run receives every argument, -q and --color included.
  if (program.check == OptionCheck::kOwn) return program.run(args);

  std::vector<Option> known = program.options;
  for (std::string_view common : {"-q", "--quiet"}) known.push_back({common, false});
  if (program.colours) known.push_back({"--color", true});
  CommonOptions common;
  std::optional<std::string> refused = refused_option(program.name, args, known);
  // Runs second because it changes args, and only once the check has found nothing to refuse.
  if (!refused) refused = take_common_options(program.name, &args, &common);
  if (refused)
    return platform::finish(
        platform::RunEnd::Failure(*refused, static_cast<int>(platform::ExitCode::kUsage)));
  // The dereference relies on take_common_options having refused any name that gives no value.
  platform::set_colour_request(*colour_request_named(common.colour));
  if (common.quiet) platform::silence_standard_output();
  return program.run(args);
}

}  // namespace terminal
