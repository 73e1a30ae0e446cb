// One display file as bbsview sees it: its language, told by its name, else
// by its content, unless the user names it, rendered onto a screen grid, with the problems
// that --check reports. A display file is read in one pass in memory that
// does not grow with it; MECCA source, which the compiler takes whole, is
// compiled up to its first kMeccaSourceLimit bytes.
#ifndef BBSVIEW_VIEW_FILE_H_
#define BBSVIEW_VIEW_FILE_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bbsview/byte_feed.h"
#include "bbsview/mecca_compiler.h"
#include "bbsview/screen_grid.h"

namespace bbsview {

enum class Language { kDetect, kDisplayFile, kMecca };

// The most MECCA source compiled (the board's own are a few KB): what lies
// past it is left out, with a problem and a marker that say so.
constexpr size_t kMeccaSourceLimit = 256 * 1024;

// Returns kMecca when the bytes look like MECCA source (no control byte but
// tabs, line ends and the end-of-file byte, and a token MECCA knows),
// else kDisplayFile.
Language detect_language(ByteSource* source);
Language detect_language(std::string_view bytes);

// Returns the language that the name of the file at `path` tells: kMecca
// for .mec, kDisplayFile for the board's compiled extensions (.bbs, .gbs,
// .rbs), any letter case; kDetect for any other name.
Language language_by_name(std::string_view path);

// Tells the language of what `source` gives by its first bytes, as many as
// a MECCA file is compiled of (or up to the first control byte), which it
// reads into `*kept`: a PrefixedSource of `*kept` and `source` then gives
// the whole file again without reading it twice.
Language detect_language_keeping(ByteSource* source, std::string* kept);

// Gives `first`, then what `rest` gives.
class PrefixedSource : public ByteSource {
 public:
  PrefixedSource(std::string_view first, ByteSource* rest) : first_(first), rest_(rest) {}
  bool read_more(std::string* out) override;

 private:
  StringSource first_;
  ByteSource* rest_;
  bool first_done_ = false;
};

// Renders what `source` gives in `language` onto `grid` (then finished),
// giving each problem to `problems`: for MECCA, what keeps it from
// compiling cleanly; for a display file, every command beyond colours,
// blink, repeats, clear screen and the closing pause.
// MECCA's [include] and [copy] read through `files` (compile_mecca).
// REQUIRES: language is not kDetect.
void render(ByteSource* source, Language language, ScreenGrid* grid,
            const ProblemSink& problems, const NamedFileReader& files = {});

struct RenderedFile {
  Language language = Language::kDisplayFile;
  ScreenGrid grid;  // every row kept
  std::vector<Problem> problems;
};

// Renders `bytes` in `language` (kDetect: by content).
RenderedFile render_file(std::string_view bytes, Language language);

}  // namespace bbsview

#endif  // BBSVIEW_VIEW_FILE_H_
