// One display file as bbsview sees it: its language, told by its content
// unless the user names it, rendered onto a screen grid, with the problems
// that --check reports.
#ifndef BBSVIEW_VIEW_FILE_H_
#define BBSVIEW_VIEW_FILE_H_

#include <string>
#include <string_view>
#include <vector>

#include "bbsview/mecca_compiler.h"
#include "bbsview/screen_grid.h"

namespace bbsview {

enum class Language { kDetect, kDisplayFile, kMecca };

// Returns kMecca when `bytes` look like MECCA source (no control byte but
// tabs, line ends and the end-of-file byte, and a token MECCA knows),
// else kDisplayFile.
Language detect_language(std::string_view bytes);

struct RenderedFile {
  Language language = Language::kDisplayFile;
  ScreenGrid grid;
  // MECCA: what keeps it from compiling cleanly; a display file: every
  // command beyond colours, blink, repeats, clear screen and the closing pause.
  std::vector<Problem> problems;
};

// Renders `bytes` in `language` (kDetect: by content).
RenderedFile render_file(std::string_view bytes, Language language);

}  // namespace bbsview

#endif  // BBSVIEW_VIEW_FILE_H_
