/*
 * Filters the keys on their way from a KeySource to a form. next_key() handles redraws for both
 * ways of reading, and read_key() adds the help key on top. show_help() draws over the form and
 * waits through next_key() itself, so redraws keep working while the box is up. When the keys end,
 * these loops stop without drawing again.
 */
#include "terminal/form_keys.h"

#include <algorithm>
#include <utility>

namespace terminal {
namespace {

constexpr uint8_t kHelpFrame = 0x1B;  // light cyan on blue
constexpr uint8_t kHelpTitle = 0x1E;
constexpr uint8_t kHelpText = 0x1F;
constexpr int kHelpWidth = 76;  // the box, frame included
constexpr int kMostHelpLines = 20;
constexpr char kHelpEnd[] = "Press any key to go back to the form";

}  // namespace

FormKeys::FormKeys(Screen& screen, KeySource& keys, std::vector<std::string> help)
    : screen_(screen), keys_(keys), help_(std::move(help)) {}

Key FormKeys::next_key(bool literal) {
  for (;;) {
    Key key = literal ? keys_.read_literal_key() : keys_.read_key();
    if (keys_.ended()) return kNoKey;
    // A literal read lets Ctrl-L through, so that it can be entered as a character; a window
    // change is no character and is handled in both modes.
    if (key == kWindowChanged || (!literal && key == char_key(kCtrlL))) {
      screen_.repaint();
      continue;
    }
    return key;
  }
}

Key FormKeys::read_key() {
  for (;;) {
    Key key = next_key(false);
    if (key != extended_key(kF1)) return key;
    show_help();
  }
}

Key FormKeys::read_literal_key() { return next_key(true); }

void FormKeys::show_help() {
  // Taken before the cursor is hidden, so restoring it brings back the cursor as well as the
  // cells.
  Screen::Snapshot form = screen_.snapshot();
  int lines = std::min(static_cast<int>(help_.size()), kMostHelpLines);
  int top = std::max(1, (Screen::kFormRows - (lines + 4)) / 2 + 1);
  int left = (Screen::kColumns - kHelpWidth) / 2 + 1;
  int right = left + kHelpWidth - 1;
  // With two lines and top at 10, the text is in rows 11 and 12, row 13 stays blank, the closing
  // line is in 14 and the frame ends in 15.
  int bottom = top + lines + 3;
  screen_.hide_cursor();
  std::string blank(kHelpWidth - 2, ' ');
  for (int row = top + 1; row < bottom; ++row) screen_.write_at(left + 1, row, blank, kHelpText);
  screen_.draw_frame(left, top, right, bottom, kHelpFrame, kHelpTitle, " Keys ");
  for (int i = 0; i < lines; ++i) {
    std::string line = help_[static_cast<size_t>(i)].substr(0, kHelpWidth - 4);
    screen_.write_at(left + 2, top + 1 + i, line, kHelpText);
  }
  std::string end = kHelpEnd;
  screen_.write_at(left + (kHelpWidth - static_cast<int>(end.size())) / 2, bottom - 1, end,
                   kHelpTitle);
  // Calling read_key() here would open the help again on F1 instead of closing it.
  next_key(false);  // any key, F1 too; Ctrl-L and a window change redraw the box
  if (keys_.ended()) return;
  screen_.restore(form);
}

}  // namespace terminal
