// Fuzzes the display file reader: any bytes must fill a grid of 80 columns
// and name only commands that lie inside the file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bbsview/display_reader.h"
#include "bbsview/html_page.h"
#include "bbsview/terminal_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bbsview::ScreenGrid grid;
  for (const bbsview::Command& c : bbsview::read_display_file(bytes, &grid)) {
    if (c.offset >= size) std::abort();
  }
  for (const auto& row : grid.rows()) {
    if (row.size() != static_cast<size_t>(bbsview::kColumns)) std::abort();
  }
  std::string text = bbsview::terminal_text(grid, {true, true});
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    // Only the SGR sequences of the view itself, never a byte of the file, act.
    if (b < 32 && b != '\n' && !(b == 27 && i + 1 < text.size() && text[i + 1] == '[')) {
      std::abort();
    }
  }
  if (bbsview::html_page(grid, bytes).find("<script") != std::string::npos) std::abort();
  return 0;
}
