/*
 * Paints the banner as one run of characters with no cursor moves between its rows. The rows line
 * up only through the lengths of the pieces, so a change to one shifts everything after it.
 */
#include "quorvine/banner.h"

#include <string>

#include "quorvine/report.h"

namespace quorvine {
namespace {

constexpr char kCredit[] = " - a user ranking report for Opus-CBCS 1.10 boards.";
constexpr char kAuthor[] = "[ The ten leading callers, uploaders and downloaders ]";
// The box is 76 columns wide: its bottom row is 1 + 10 + 54 + 10 + 1, its middle row 3 + 19 + 51 +
// 3, which leaves five characters for kVersion.
static_assert(sizeof kCredit - 1 == 51);
static_assert(sizeof kAuthor - 1 == 54);

std::string repeat(char ch, size_t n) { return std::string(n, ch); }

}  // namespace

void show_banner(terminal::Screen* screen) {
  // One stream of characters that wraps at column 80: the double-line box
  // on a field of white shade blocks, shaded grey to its left and below.
  const char shade = '\xB2';
  // The first 82 blocks fill row 1 and two columns of row 2, so the box starts at column 3.
  const struct {
    int text;
    int background;
    std::string characters;
  } kSteps[] = {
      {15, 0, repeat(shade, 82)},
      {15, 1, "\xC9" + repeat('\xCD', 74) + "\xBB"},
      {15, 0, repeat(shade, 3)},
      {7, 0, repeat(shade, 1)},
      {15, 1, "\xBA  "},
      {14, 1, std::string("Quorvine ") + kVersion + " 1.1x"},
      {15, 1, std::string(kCredit) + "  \xBA"},
      {15, 0, repeat(shade, 3)},
      {7, 0, repeat(shade, 1)},
      {15, 1, "\xC8" + repeat('\xCD', 10) + kAuthor + repeat('\xCD', 10) + "\xBC"},
      {15, 0, repeat(shade, 3)},
      {7, 0, repeat(shade, 75)},
      {15, 0, repeat(shade, 84)},
  };
  terminal::Screen& s = *screen;
  s.set_background(0);
  s.set_text_colour(15);
  s.clear();
  for (const auto& step : kSteps) {
    s.set_text_colour(step.text);
    s.set_background(step.background);
    s.write(step.characters);
  }
  s.set_text_colour(10);
  // Six full rows leave the cursor at row 7; this moves it to row 8.
  s.write_line();
}

}  // namespace quorvine
