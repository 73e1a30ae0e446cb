/*
 * Tests the choice of console mode and what ConsoleFilter gives out in plain and no-colour modes.
 * filtered() sends a list of writes through a fresh filter, one filter() call for each, and then
 * ends it, so the expected text includes the last held row. The tables pair short streams with the
 * text they leave.
 */
#include "platform/console_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ansi.h"
#include "platform/console.h"

namespace platform {
namespace {

// These helpers take the column first, while the sequence itself carries the row first, as
// position_of() reads it.
std::string at(int column, int row) { return ansi::horizontal_vertical_position(column, row); }
std::string cup(int column, int row) { return ansi::cursor_position(column, row); }

std::string filtered(ConsoleMode mode, bool utf8, const std::vector<std::string>& writes) {
  ConsoleFilter filter(mode, utf8);
  std::string out;
  for (const std::string& w : writes) filter.filter(w, &out);
  // In plain mode the last row waits in the filter until end(); in the other modes no cells are
  // filled, so this adds nothing.
  filter.end(&out);
  return out;
}

TEST(ConsoleMode, PlainOnlyOffATerminalWithoutTerm) {
  struct Case {
    bool terminal;
    const char* term;
    const char* no_color;
    ConsoleMode want;
  };
  // The third row fixes the order of the checks: off a terminal with TERM=dumb, plain mode wins
  // although NO_COLOR is set.
  const Case kCases[] = {
      {false, nullptr, nullptr, ConsoleMode::kPlain},  // cron, env -i
      {false, "", nullptr, ConsoleMode::kPlain},
      {false, "dumb", "1", ConsoleMode::kPlain},
      {false, "xterm", nullptr, ConsoleMode::kTerminal},  // a test, or `veskar | less -R`
      {true, nullptr, nullptr, ConsoleMode::kTerminal},
      {true, "dumb", nullptr, ConsoleMode::kTerminal},
      {true, "xterm", "1", ConsoleMode::kNoColour},
      {false, "xterm", "yes", ConsoleMode::kNoColour},
      {true, "xterm", "", ConsoleMode::kTerminal},  // empty NO_COLOR counts as unset
  };
  for (const Case& c : kCases) {
    // A null char pointer must not be streamed, hence the "(unset)" texts.
    EXPECT_EQ(c.want, choose_console_mode(c.terminal, c.term, c.no_color))
        << c.terminal << " TERM=" << (c.term ? c.term : "(unset)")
        << " NO_COLOR=" << (c.no_color ? c.no_color : "(unset)");
  }
}

// veskar's console: banner after a clear, a progress line rewritten in
// place on row 7 (the last rewrite is what the row shows), the closing line
// on row 9.
TEST(ConsoleFilter, PlainLinesOfAProgressLineRewrittenInPlace) {
  // Both lines are padded to 37 columns, so the second covers the first entirely; unpadded, the
  // last letter of "Ann" would stay behind "Bo".
  std::string padded_ann = "Processing -> Ann" + std::string(20, ' ');
  std::string padded_bo = "Processing -> Bo" + std::string(21, ' ');
  std::vector<std::string> writes = {
      std::string(ansi::kHideCursor) + ansi::kHome + ansi::kClearScreen + "Title\n\n\n\n\n\n",
      at(1, 7) + padded_ann, at(1, 7) + padded_bo, at(1, 9) + "Done!\n\n", ansi::kShowCursor};
  // "Title" and six line ends bring the filter to row 7, so the first placement there ends
  // nothing. The move to row 9 gives out the "Bo" line without its padding, and the skipped row 8
  // leaves no empty line.
  EXPECT_EQ("Title\n\n\n\n\n\nProcessing -> Bo\nDone!\n\n",
            filtered(ConsoleMode::kPlain, false, writes));
}

TEST(ConsoleFilter, PlainPlacements) {
  struct Case {
    const char* what;
    std::vector<std::string> writes;
    std::string want;
  };
  // Each case starts at column 1 of an empty row 1. In the first, "ab" fills columns 3 and 4 and
  // "c" lands in column 8, which leaves three blanks between them.
  const Case kCases[] = {
      {"forward on the row: blanks", {cup(3, 1) + "ab" + cup(8, 1) + "c"}, "  ab   c\n"},
      {"to where the text stands: nothing", {"ab" + cup(3, 1) + "c"}, "abc\n"},
      {"another row: a line end and the indent", {"ab" + cup(4, 5) + "c"}, "ab\n   c\n"},
      {"back over the row: writes over it", {"abc" + cup(2, 1) + "d"}, "adc\n"},
      {"no text yet: no empty line", {cup(1, 3) + cup(1, 9) + "x"}, "x\n"},
      {"a row of blanks leaves nothing", {"a\n" + std::string(23, ' ') + "\r" + cup(1, 2)}, "a\n"},
      {"a carriage return writes over the row", {"abc\rd"}, "dbc\n"},
      {"the program's own blanks before its line end stay", {"a  \n"}, "a  \n"},
      {"a clear ends the line", {"ab" + std::string(ansi::kClearScreen) + "c"}, "ab\nc\n"},
      {"colour, line clearing and the cursor's look show nothing",
       {ansi::sgr_for_attribute(0x1e) + "a" + ansi::kClearToEndOfLine + ansi::kBlockCursorShape +
        ansi::kResetAttributes + "b"},
       "ab\n"},
      {"a bell still rings", {"\aSomething wrong! \n"}, "\aSomething wrong! \n"},
      {"a sequence cut between two writes", {"a\x1b[", "2;1", "fb"}, "a\nb\n"},
      {"another escape is dropped",
       {"a\x1b"
        "7b"},
       "ab\n"},
      {"code page 437 bytes take a column each", {"\xc4\xc4" + cup(3, 1) + "x"}, "\xc4\xc4x\n"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.want, filtered(ConsoleMode::kPlain, false, c.writes)) << c.what;
  }
}

TEST(ConsoleFilter, PlainCountsAUtf8GlyphAsOneColumn) {
  std::string two_lines = "\xe2\x94\x80\xe2\x94\x80";  // two box lines
  // Each box line is three bytes but one column, so after two of them column_ is 3: a placement to
  // column 3 adds no blank, one to column 4 adds one.
  EXPECT_EQ(two_lines + "x\n", filtered(ConsoleMode::kPlain, true, {two_lines + cup(3, 1) + "x"}));
  EXPECT_EQ(two_lines + " x\n", filtered(ConsoleMode::kPlain, true, {two_lines + cup(4, 1) + "x"}));
}

TEST(ConsoleFilter, NoColourDropsOnlyColour) {
  std::string placed = cup(5, 2) + ansi::kClearScreen + ansi::kHideCursor;
  // No line end follows "AB", because outside plain mode the text never enters the cells that
  // end() gives out.
  EXPECT_EQ(placed + "AB",
            filtered(ConsoleMode::kNoColour, false,
                     {ansi::sgr_for_attribute(0x9c) + placed + "A", ansi::kResetAttributes, "B"}));
}

}  // namespace
}  // namespace platform
