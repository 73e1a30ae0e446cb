// Fuzzes the display file reader: any bytes must fill a grid of 80 columns
// and name only commands that lie inside the file, at the line and column
// where they stand. Read in small pieces onto a grid that streams its rows
// away, the file must give the same rows and commands as read whole onto a
// grid that keeps them.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bbsview/display_reader.h"
#include "bbsview/html_page.h"
#include "bbsview/terminal_view.h"

namespace {

// Gives the bytes a few at a time, as a file read piece by piece may.
class PieceSource : public bbsview::ByteSource {
 public:
  PieceSource(std::string_view bytes, size_t piece) : bytes_(bytes), piece_(piece) {}
  bool read_more(std::string* out) override {
    if (bytes_.empty()) return false;
    size_t n = bytes_.size() < piece_ ? bytes_.size() : piece_;
    out->append(bytes_.substr(0, n));
    bytes_.remove_prefix(n);
    return true;
  }

 private:
  std::string_view bytes_;
  size_t piece_;
};

class KeepRows : public bbsview::RowSink {
 public:
  bool row(const bbsview::Row& cells) override {
    rows.push_back(cells);
    return true;
  }
  std::vector<bbsview::Row> rows;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bbsview::ScreenGrid grid;
  const std::vector<bbsview::Command> commands = bbsview::read_display_file(bytes, &grid);
  for (const bbsview::Command& c : commands) {
    if (c.offset >= size) std::abort();
    if (bbsview::line_and_column(bytes, c.offset) != std::make_pair(c.line, c.column)) {
      std::abort();
    }
  }
  for (const auto& row : grid.rows()) {
    if (row.size() != static_cast<size_t>(bbsview::kColumns)) std::abort();
  }

  KeepRows kept;
  bbsview::ScreenGrid streamed(&kept);
  PieceSource pieces(bytes, size > 0 ? 1 + data[0] % 7 : 1);
  std::vector<bbsview::Command> streamed_commands;
  bbsview::read_display_file(&pieces, &streamed, nullptr,
                             [&](const bbsview::Command& c) { streamed_commands.push_back(c); });
  streamed.finish();
  if (!std::ranges::equal(kept.rows, grid.rows())) std::abort();
  if (streamed_commands != commands) std::abort();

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
