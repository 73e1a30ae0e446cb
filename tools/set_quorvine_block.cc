// set-quorvine-block: the settings block of a quorvine program file without
// the install form. Prints the fifteen settings as FIELD=VALUE lines, which it
// takes back as they are; sets the fields given; and copies the block of an
// older program file into a new build (--from), the upgrade path. Writes
// through the same block writer as the install form's save: a copy of the
// program file with only the 261 bytes changed, renamed over it.
//
//   set-quorvine-block PROGRAM [--from OLD] [FIELD=VALUE...]
//   names: those of the settings table (quorvine/settings_table.h), such as
//          bbs_name, user_file or colour_header
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/files.h"
#include "quorvine/program_file.h"
#include "quorvine/settings_block.h"
#include "quorvine/settings_table.h"
#include "tools/settings_tool.h"

namespace tools {
namespace {

constexpr char kProgram[] = "set-quorvine-block";

constexpr char kHelp[] =
    "Usage: set-quorvine-block PROGRAM [--from OLD] [FIELD=VALUE...]\n"
    "\n"
    "The settings block inside a quorvine program file, without the install form.\n"
    "With PROGRAM alone, prints its fifteen settings as FIELD=VALUE lines, which\n"
    "this tool takes back as they are. With FIELD=VALUE arguments, sets those\n"
    "fields in PROGRAM and keeps the others. With --from OLD, PROGRAM takes the\n"
    "whole settings block of the program file OLD first (an older build, when a\n"
    "new one is installed), then the fields given.\n"
    "\n"
    "Fields: bbs_name, append_file, user_file, output_file (texts of up to 50\n"
    "characters), excluded_user (up to 36), and the colours colour_header,\n"
    "colour_underline, colour_box, colour_titles, colour_top_caller,\n"
    "colour_top_uploader, colour_top_downloader, colour_others, colour_totals,\n"
    "colour_final_prompt (PC text attributes, -32768 to 32767; the report writes\n"
    "the low 8 bits).\n"
    "\n"
    "Options:\n"
    "  --from OLD       copy the settings block of the program file OLD\n"
    "  -h, --help, /?   show this help\n"
    "  --version        show the version\n"
    "\n"
    "PROGRAM is replaced whole and safely, as the install form saves it, with its\n"
    "permission bits. Exit status: 0 done, 1 a program file could not be read or\n"
    "written, 2 a field or value is refused. See quorvine(1).\n";

// Reads the block of the program file `path` into `block`; returns the end
// when it can't.
platform::RunEnd read_block(const std::string& path, quorvine::SettingsBlock* block) {
  std::string image;
  if (platform::IoStatus read = platform::read_whole_file(path, &image); !read.ok()) {
    return complain_of(read, path + ": " + read.text());
  }
  std::optional<quorvine::SettingsBlock> stored = quorvine::block_in_image(image);
  if (!stored) return complain(path + ": holds no settings block of quorvine", kFileFailure);
  *block = *stored;
  return platform::RunEnd::Ok();
}

// Sets `name` to `value`; returns the end when the value is a mistake.
platform::RunEnd set_setting(quorvine::SettingsBlock* block, std::string_view name,
                             const std::string& value) {
  for (const quorvine::Setting& s : quorvine::kSettings) {
    if (name != s.name) continue;
    if (s.kind == quorvine::SettingKind::kNumber) {
      std::optional<long long> number = number_in_range(value, INT16_MIN, INT16_MAX);
      if (!number) {
        return complain(std::string(s.name) + " takes a number from -32768 to 32767, not '" +
                            for_printing(value) + "'",
                        kUsageFailure);
      }
      block->set_number(s, static_cast<int16_t>(*number));
      return platform::RunEnd::Ok();
    }
    if (value.size() > s.capacity) {
      return complain(
          std::string(s.name) + " holds at most " + std::to_string(s.capacity) + " characters",
          kUsageFailure);
    }
    block->set_text(s, value);
    return platform::RunEnd::Ok();
  }
  return complain("no field " + std::string(name) + " (see " + kProgram + " --help)",
                  kUsageFailure);
}

void print_block(const quorvine::SettingsBlock& block) {
  for (const quorvine::Setting& s : quorvine::kSettings) {
    std::string value = s.kind == quorvine::SettingKind::kNumber ? std::to_string(block.number(s))
                                                                 : for_printing(block.text(s));
    std::printf("%s=%s\n", s.name, value.c_str());
  }
}

struct Options {
  std::string program;
  std::string from;
  std::vector<std::string> assignments;
};

// Reads the command line into `o`; returns the end of a mistake.
platform::RunEnd parse(const std::vector<std::string>& args, Options* o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--from") {
      if (i + 1 >= args.size()) return complain("--from needs the OLD program file", kUsageFailure);
      o->from = args[++i];
    } else if (a.rfind("--from=", 0) == 0) {
      o->from = a.substr(7);
    } else if (a.rfind("-", 0) == 0) {
      return complain("unknown option " + a + " (see " + kProgram + " --help)", kUsageFailure);
    } else if (o->program.empty()) {
      o->program = a;
    } else if (a.find('=') != std::string::npos) {
      o->assignments.push_back(a);
    } else {
      return complain("expected FIELD=VALUE, not '" + a + "'", kUsageFailure);
    }
  }
  if (o->program.empty()) {
    return complain("no PROGRAM given (see " + std::string(kProgram) + " --help)", kUsageFailure);
  }
  return platform::RunEnd::Ok();
}

platform::RunEnd run_steps(const std::vector<std::string>& args) {
  Options o;
  if (platform::RunEnd end = parse(args, &o); !end.ok()) return end;
  quorvine::SettingsBlock block;
  if (platform::RunEnd end = read_block(o.program, &block); !end.ok()) return end;
  if (o.from.empty() && o.assignments.empty()) {
    print_block(block);
    return printed();
  }
  if (!o.from.empty()) {
    if (platform::RunEnd end = read_block(o.from, &block); !end.ok()) return end;
  }
  for (const std::string& a : o.assignments) {
    size_t eq = a.find('=');
    platform::RunEnd set =
        set_setting(&block, a.substr(0, eq), from_command_line(a.substr(eq + 1)));
    if (!set.ok()) return set;
  }
  if (platform::IoStatus written = quorvine::write_block(o.program, block); !written.ok()) {
    std::string why = written.dos == platform::kDosAccessDenied
                          ? "Access denied (read-only, or not this user's to write)"
                          : written.text();
    return complain_of(written, o.program + ": cannot be written: " + why);
  }
  return platform::RunEnd::Ok();
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv) {
  return tools::settings_tool_main<tools::run_steps>(argc, argv, tools::kProgram, tools::kHelp);
}
