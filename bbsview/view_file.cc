/*
 * Decides whether bytes are MECCA source or a compiled display file and draws them on a
 * ScreenGrid. MECCA is compiled first, and the compiler's output then takes the same decoder as a
 * display file, along with the compiler's notes. Detection on a stream can keep what it took, so
 * that PrefixedSource hands it out again. render() finishes the grid itself, so a sink has got its
 * last rows when it returns.
 */
#include "bbsview/view_file.h"

#include <algorithm>
#include <cctype>

#include "bbsview/display_check.h"
#include "bbsview/display_reader.h"
#include "bbsview/mecca_words.h"

namespace bbsview {
namespace {

bool is_text_control(unsigned char b) { return b == '\t' || b == '\n' || b == '\r' || b == 26; }

// The bytes after a `[` that tell whether a token starts there.
constexpr size_t kWordLookAhead = 21;

// True when the token that starts after a `[` at `pos` begins with a word
// MECCA knows, a number or a second `[`.
bool known_token_at(std::string_view bytes, size_t pos) {
  if (pos < bytes.size() && bytes[pos] == '[') return true;
  std::string word;
  // The word ends at a delimiter or after 20 characters; the 21 bytes of kWordLookAhead leave room
  // for the delimiter behind a word of full length.
  while (pos < bytes.size() && word.size() < 20) {
    char c = bytes[pos++];
    if (c == ']' || c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\n') break;
    word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (word.empty()) return false;
  if (word.find_first_not_of("0123456789") == std::string::npos) return true;
  return find_word(word) != nullptr;
}

// Reads the source up to kMeccaSourceLimit, compiles it and reads what the
// compiler wrote onto `grid`.
void render_mecca(ByteSource* source, ScreenGrid* grid, const ProblemSink& problems,
                  const NamedFileReader& files) {
  std::string text;
  // Reads until the text is over the limit, not just at it: only a byte more shows that something
  // is cut off. The last piece may overshoot by more, so the text is trimmed below.
  while (text.size() <= kMeccaSourceLimit && source->read_more(&text)) {
  }
  bool cut = text.size() > kMeccaSourceLimit;
  if (cut) text.resize(kMeccaSourceLimit);
  CompiledMecca compiled = compile_mecca(text, files);
  for (const Problem& p : compiled.problems) problems(p);
  if (cut) {
    auto [line, column] = line_and_column(text, text.size());
    problems({line, column, "cut here: bbsview compiles the first " +
                                std::to_string(kMeccaSourceLimit / 1024) + " KB of MECCA source"});
  }
  StringSource compiled_bytes(compiled.bytes);
  ScreenInterpreter screen(grid);
  decode_display_file(&compiled_bytes, &compiled.notes, &screen);
  if (cut) grid->marker(marker_text("the rest of the file is not shown"), true);
}

}  // namespace

Language detect_language(ByteSource* source) {
  ByteFeed feed(source);
  bool token = false;
  for (int c; (c = feed.next()) != ByteFeed::kEnd;) {
    unsigned char b = static_cast<unsigned char>(c);
    // One such control byte settles it as a display file even after a MECCA token was seen, so
    // finding a token doesn't end the loop.
    if (b < 32 && !is_text_control(b)) return Language::kDisplayFile;
    if (b == '[' && !token) token = known_token_at(feed.ahead(kWordLookAhead), 0);
  }
  return token ? Language::kMecca : Language::kDisplayFile;
}

Language detect_language(std::string_view bytes) {
  StringSource source(bytes);
  return detect_language(&source);
}

Language language_by_name(std::string_view path) {
  // The last dot or slash is looked for together: in old.mec/readme it is the slash, so the
  // folder's extension isn't taken for the file's.
  size_t dot = path.find_last_of("./");
  if (dot == std::string_view::npos || path[dot] != '.') return Language::kDetect;
  std::string extension;
  for (char c : path.substr(dot + 1)) {
    extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (extension == "mec") return Language::kMecca;
  if (extension == "bbs" || extension == "gbs" || extension == "rbs") return Language::kDisplayFile;
  return Language::kDetect;
}

Language detect_language_keeping(ByteSource* source, std::string* kept) {
  size_t scanned = 0;
  while (kept->size() <= kMeccaSourceLimit) {
    if (!source->read_more(kept)) break;
    // A control byte decides at once: what follows need not be read yet.
    auto end =
        kept->begin() + static_cast<std::ptrdiff_t>(std::min(kept->size(), kMeccaSourceLimit + 1));
    auto control =
        std::find_if(kept->begin() + static_cast<std::ptrdiff_t>(scanned), end, [](char c) {
          unsigned char b = static_cast<unsigned char>(c);
          return b < 32 && !is_text_control(b);
        });
    if (control != end) return Language::kDisplayFile;
    // The next round searches only the bytes added since, not the whole of `kept` again.
    scanned = kept->size();
  }
  // No control byte turned up within the limit, so only a MECCA token is left to look for.
  return detect_language(std::string_view(*kept).substr(0, kMeccaSourceLimit + 1));
}

bool PrefixedSource::read_more(std::string* out) {
  if (!first_done_) {
    first_done_ = true;
    // An empty first part goes straight on to the rest; returning false here would end the reading
    // before the file's own bytes.
    if (first_.read_more(out)) return true;
  }
  return rest_->read_more(out);
}

void render(ByteSource* source, Language language, ScreenGrid* grid, const ProblemSink& problems,
            const NamedFileReader& files) {
  if (language == Language::kMecca) {
    render_mecca(source, grid, problems, files);
  } else {
    ScreenInterpreter screen(grid);
    DisplayCheck check(problems);
    DisplayTee both(&screen, &check);
    decode_display_file(source, nullptr, &both);
  }
  grid->finish();
}

RenderedFile render_file(std::string_view bytes, Language language) {
  RenderedFile r;
  r.language = language == Language::kDetect ? detect_language(bytes) : language;
  StringSource source(bytes);
  render(&source, r.language, &r.grid, [&](const Problem& p) { r.problems.push_back(p); });
  return r;
}

}  // namespace bbsview
