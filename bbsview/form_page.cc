// form-page: one of the suite's forms, run on a pseudo-terminal, as a web
// page in bbsview's look; tools/make_pictures.sh makes the forms' pictures
// with it. A build helper, never installed.
//   form-page OUT.html DIR TEXT PROGRAM [ARG...]
// runs PROGRAM with ARGs in DIR on an 80 x 25 terminal, waits until TEXT
// (UTF-8) stands on the screen and the output has settled, writes the
// screen's cells to OUT.html and ends the program.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "bbsview/html_page.h"
#include "bbsview/screen_grid.h"
#include "testing/pty_terminal.h"
#include "testing/temp_dir.h"

namespace {

// The terminal's cells as bbsview's grid: code page 437 bytes ('?' for a
// glyph outside it) in the PC attribute the cell shows.
bbsview::ScreenGrid grid_of(const testing_support::PtyProgram& p) {
  bbsview::ScreenGrid grid;
  for (int row = 1; row <= bbsview::kScreenRows; ++row) {
    for (int column = 1; column <= bbsview::kColumns; ++column) {
      testing_support::PtyCell c = p.cell(column, row);
      int ch = c.cp437();
      grid.move_to(column, row);
      grid.set_attribute(static_cast<uint8_t>(c.pc_attribute()));
      grid.put(static_cast<uint8_t>(ch < 0 ? '?' : ch));
    }
  }
  return grid;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "form-page: usage: form-page OUT.html DIR TEXT PROGRAM [ARG...]\n");
    return 2;
  }
  const std::string out = argv[1];
  testing_support::PtyOptions options;
  options.cwd = argv[2];
  const std::string text = argv[3];
  const std::vector<std::string> args(argv + 5, argv + argc);
  try {
    testing_support::PtyProgram p(argv[4], args, options);
    if (!p.wait_for_text(text)) {
      std::fprintf(stderr, "form-page: \"%s\" never came on the screen:\n%s", text.c_str(),
                   p.screen_text().c_str());
      return 1;
    }
    p.settle(300);
    std::string title = std::filesystem::path(argv[4]).filename().string();
    for (const std::string& a : args) title += " " + a;
    testing_support::write_file(out, bbsview::html_page(grid_of(p), title));
    p.kill(SIGTERM);
    p.wait_exit(2000);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "form-page: %s\n", e.what());
    return 1;
  }
  return 0;
}
