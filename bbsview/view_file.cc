/*
 * Settles the language of a file's bytes, by scanning them when the caller leaves it open, and
 * draws them on a screen grid. MECCA source is compiled first, and the result goes through the
 * same display reader that a display file enters directly. The problem list follows that choice:
 * the compiler's complaints for source, the commands not marked plain for a display file.
 */
#include "bbsview/view_file.h"

#include <cctype>

#include "bbsview/display_reader.h"
#include "bbsview/mecca_words.h"

namespace bbsview {
namespace {

bool is_text_control(unsigned char b) { return b == '\t' || b == '\n' || b == '\r' || b == 26; }

// True when the token that starts after a `[` at `pos` begins with a word
// MECCA knows, a number or a second `[`.
bool known_token_at(std::string_view bytes, size_t pos) {
  if (pos < bytes.size() && bytes[pos] == '[') return true;
  std::string word;
  while (pos < bytes.size() && word.size() < 20) {
    char c = bytes[pos++];
    if (c == ']' || c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\n') break;
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (word.empty()) return false;
  if (word.find_first_not_of("0123456789") == std::string::npos) return true;
  return find_word(word) != nullptr;
}

}  // namespace

Language detect_language(std::string_view bytes) {
  bool token = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    // One such byte decides even after a known token, so the scan runs on to the end once `token`
    // is set.
    if (b < 32 && !is_text_control(b)) return Language::kDisplayFile;
    if (b == '[' && !token) token = known_token_at(bytes, i + 1);
  }
  return token ? Language::kMecca : Language::kDisplayFile;
}

RenderedFile render_file(std::string_view bytes, Language language) {
  RenderedFile r;
  r.language = language == Language::kDetect ? detect_language(bytes) : language;
  if (r.language == Language::kMecca) {
    CompiledMecca compiled = compile_mecca(bytes);
    read_display_file(compiled.bytes, &r.grid, &compiled.notes);
    r.problems = std::move(compiled.problems);
    return r;
  }
  for (const Command& c : read_display_file(bytes, &r.grid)) {
    if (c.plain) continue;
    auto [line, column] = line_and_column(bytes, c.offset);
    r.problems.push_back({line, column, "the board carries out: " + c.name});
  }
  return r;
}

}  // namespace bbsview
