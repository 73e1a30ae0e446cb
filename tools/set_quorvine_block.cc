// Sets fields of the settings block in a copy of quorvine, through the same
// block writer as the install mode's save. For the demo and the benchmark,
// which need a copy that points at their sample board.
//
//   set_quorvine_block PROGRAM FIELD=VALUE...
//   fields: bbs_name append_file user_file output_file excluded_user
//           colour_header colour_underline colour_box colour_titles
//           colour_top_caller colour_top_uploader colour_top_downloader
//           colour_others colour_totals colour_final_prompt
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "ranking/program_file.h"
#include "ranking/settings_block.h"

namespace {

struct Text {
  const char* name;
  ranking::TextField field;
};
constexpr Text kTexts[] = {{"bbs_name", ranking::kBbsName},
                           {"append_file", ranking::kAppendFile},
                           {"user_file", ranking::kUserFile},
                           {"output_file", ranking::kOutputFile},
                           {"excluded_user", ranking::kExcludedUser}};
struct Number {
  const char* name;
  size_t offset;
};
constexpr Number kNumbers[] = {{"colour_header", ranking::kColourHeader},
                               {"colour_underline", ranking::kColourUnderline},
                               {"colour_box", ranking::kColourBox},
                               {"colour_titles", ranking::kColourTitles},
                               {"colour_top_caller", ranking::kColourTopCaller},
                               {"colour_top_uploader", ranking::kColourTopUploader},
                               {"colour_top_downloader", ranking::kColourTopDownloader},
                               {"colour_others", ranking::kColourOthers},
                               {"colour_totals", ranking::kColourTotals},
                               {"colour_final_prompt", ranking::kColourFinalPrompt}};

bool set_field(ranking::SettingsBlock* block, std::string_view name, std::string_view value) {
  for (const Text& t : kTexts) {
    if (name != t.name) continue;
    if (value.size() > t.field.capacity) {
      std::fprintf(stderr, "set_quorvine_block: %s holds at most %zu characters\n", t.name,
                   t.field.capacity);
      return false;
    }
    block->set_text(t.field, value);
    return true;
  }
  for (const Number& n : kNumbers) {
    if (name != n.name) continue;
    block->set_number(n.offset, static_cast<int16_t>(std::atoi(std::string(value).c_str())));
    return true;
  }
  std::fprintf(stderr, "set_quorvine_block: no field %.*s\n", static_cast<int>(name.size()),
               name.data());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: set_quorvine_block PROGRAM FIELD=VALUE...\n");
    return 2;
  }
  std::string program = argv[1];
  std::ifstream in(program, std::ios::binary);
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<size_t> at = ranking::find_block_offset(image);
  if (!at) {
    std::fprintf(stderr, "set_quorvine_block: %s holds no settings block\n", argv[1]);
    return 1;
  }
  ranking::SettingsBlock block;
  for (size_t i = 0; i < ranking::kBlockSize; ++i) {
    block.bytes[i] = static_cast<unsigned char>(image[*at + i]);
  }
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    size_t eq = arg.find('=');
    if (eq == std::string_view::npos || !set_field(&block, arg.substr(0, eq), arg.substr(eq + 1))) {
      return 2;
    }
  }
  int error = ranking::write_block_into(program, block);
  if (error != 0) {
    std::fprintf(stderr, "set_quorvine_block: cannot write %s (error %d)\n", argv[1], error);
    return 1;
  }
  return 0;
}
