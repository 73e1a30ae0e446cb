// Sets settings in the block of a copy of quorvine, through the same block
// writer as the install mode's save. For the demo and the benchmark, which
// need a copy that points at their sample board.
//
//   set-quorvine-block PROGRAM NAME=VALUE...
//   names: those of the settings table (ranking/settings_table.h), such as
//          bbs_name, user_file or colour_header
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/usage.h"
#include "ranking/program_file.h"
#include "ranking/settings_block.h"
#include "ranking/settings_table.h"

namespace {

// Copies the settings block out of a program file's bytes, changes the named fields in that copy
// and writes it back in one go. main finds the block's offset, hands each NAME=VALUE argument to
// set_setting, and calls write_block_into only after the last one is accepted, so a refused
// argument leaves the program file as it was. set_setting looks the name up in ranking::kSettings
// and stores a number or a text by the kind given there.
bool set_setting(ranking::SettingsBlock* block, std::string_view name, std::string_view value) {
  for (const ranking::Setting& s : ranking::kSettings) {
    if (name != s.name) continue;
    if (s.kind == ranking::SettingKind::kNumber) {
      block->set_number(s, static_cast<int16_t>(std::atoi(std::string(value).c_str())));
      return true;
    }
    if (value.size() > s.capacity) {
      std::fprintf(stderr, "set-quorvine-block: %s holds at most %zu characters\n", s.name,
                   s.capacity);
      return false;
    }
    block->set_text(s, value);
    return true;
  }
  // A string_view need not end in a zero byte, so the name is printed by its length.
  std::fprintf(stderr, "set-quorvine-block: no field %.*s\n", static_cast<int>(name.size()),
               name.data());
  return false;
}

}  // namespace

constexpr char kUsage[] = "usage: set-quorvine-block PROGRAM FIELD=VALUE...\n";
constexpr char kAbout[] =
    "Sets fields of the settings block inside the quorvine program file PROGRAM,\n"
    "through the same writer as \"quorvine install\". FIELD is one of bbs_name,\n"
    "append_file, user_file, output_file, excluded_user and the colours\n"
    "colour_header ... colour_final_prompt.\n"
    "  -h, --help, /?  show this help and exit\n"
    "  --version       show the version and exit\n";

int main(int argc, char** argv) {
  std::string help = std::string(kUsage) + kAbout;
  if (platform::answer_usage(platform::usage_request(platform::arguments(argc, argv)),
                             "set-quorvine-block", help)) {
    return 0;
  }
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string program = argv[1];
  std::string image;
  platform::read_whole_file(program, &image);
  std::optional<size_t> at = ranking::find_block_offset(image);
  if (!at) {
    std::fprintf(stderr, "set-quorvine-block: %s holds no settings block\n", argv[1]);
    return 1;
  }
  ranking::SettingsBlock block;
  for (size_t i = 0; i < ranking::kBlockSize; ++i) {
    block.bytes[i] = static_cast<unsigned char>(image[*at + i]);
  }
  // Assignments start at argument 2, behind PROGRAM. With none given, the block is written back as
  // it was read.
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    size_t eq = arg.find('=');
    // The split is at the first '=', so bbs_name=A=B sets bbs_name to A=B. The npos test must come
    // first, as the substr calls need a real position.
    if (eq == std::string_view::npos ||
        !set_setting(&block, arg.substr(0, eq), arg.substr(eq + 1))) {
      return 2;
    }
  }
  int error = ranking::write_block_into(program, block);
  if (error != 0) {
    std::fprintf(stderr, "set-quorvine-block: cannot write %s (error %d)\n", argv[1], error);
    return 1;
  }
  return 0;
}
