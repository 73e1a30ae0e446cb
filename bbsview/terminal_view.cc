/*
 * Turns rows of cells into lines for a terminal, sending a colour sequence only where the
 * attribute changes and passing each character through the rule for unsafe bytes.
 */
#include "bbsview/terminal_view.h"

#include <vector>

#include "terminal/ansi.h"
#include "text/safe_text.h"

namespace bbsview {
namespace {

// Returns how many cells of `row` show something: trailing blanks on a black
// background, not blinking, add nothing.
size_t shown_cells(const Row& row) {
  size_t n = row.size();
  while (n > 0 && row[n - 1].ch == ' ' && (row[n - 1].attribute & 0xf0) == 0) --n;
  return n;
}

}  // namespace

void append_terminal_line(std::string* out, const Row& row, const ViewStyle& style) {
  // -1 equals no attribute, so the first cell sends its colours; a run of three cells in 0x07
  // sends one sequence.
  int current = -1;
  size_t n = shown_cells(row);
  for (size_t i = 0; i < n; ++i) {
    if (style.colours && row[i].attribute != current) {
      current = row[i].attribute;
      *out += terminal::ansi::sgr_for_attribute(row[i].attribute);
    }
    char ch = static_cast<char>(row[i].ch);
    text::append_safe_text(out, std::string_view(&ch, 1), text::Charset::kCp437, style.utf8);
  }
  // A row with no cells shown has sent no colour and needs no reset.
  if (style.colours && current != -1) *out += terminal::ansi::kResetAttributes;
  *out += '\n';
}

std::string terminal_text(const ScreenGrid& grid, const ViewStyle& style) {
  std::string out;
  for (const Row& row : grid.rows()) append_terminal_line(&out, row, style);
  return out;
}

}  // namespace bbsview
