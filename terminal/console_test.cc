/*
 * Runs console verbs against a pipe and compares the exact bytes that come out. shown() is the
 * base: it builds a console in a given mode, applies the operations, destroys the console and
 * reads the pipe to its end; through_console() and plain() fix some of its arguments. The tests go
 * from character translation and the choice of mode to the sequences of a terminal, the layout of
 * plain lines and the no-colour mode. What a plain case expects includes what the destructor adds,
 * since a row left open is ended there.
 */
#include "terminal/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace terminal {
namespace {

using Ops = std::function<void(Console&)>;

// Returns what `ops` on a console in `mode` send down a pipe, the console
// closed (its last plain line given out) at the end.
std::string shown(platform::ConsoleMode mode, bool translate, const Ops& ops) {
  int fds[2];
  // Nothing reads the pipe until the console is gone, so the whole output of a case has to fit in
  // the pipe's buffer; a larger one would block the write for good.
  EXPECT_EQ(0, pipe(fds));
  {
    // The inner scope destroys the console, and so flushes it, while the write end is still open.
    Console console(fds[1], translate, mode);
    ops(console);
  }
  // With the write end left open, read() would never return 0 and the loop below would hang.
  close(fds[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  return got;
}

// Uses terminal mode, where text is not laid out in lines, so that the result is the conversion
// alone.
std::string through_console(bool translate, std::string_view bytes, bool caller_text = false) {
  return shown(platform::ConsoleMode::kTerminal, translate, [&](Console& c) {
    if (caller_text) {
      c.write_caller_text(bytes);
    } else {
      c.write(bytes);
    }
  });
}

// Without translation each code page 437 byte in these tests comes out as one ASCII character.
std::string plain(const Ops& ops) { return shown(platform::ConsoleMode::kPlain, false, ops); }

void cup(Console& c, int column, int row) { c.place(column, row, Placement::kCursorPosition); }

TEST(Console, TranslatesOnlyWhenAsked) {
  // Byte 0xC4 is the horizontal box line, U+2500, which is three bytes in UTF-8.
  EXPECT_EQ("\xe2\x94\x80", through_console(true, "\xc4"));
  EXPECT_EQ("-", through_console(false, "\xc4"));  // an ASCII look-alike off UTF-8
}

// 155 is an 8-bit CSI to many terminals: off UTF-8 no byte 127-255 goes out raw.
TEST(Console, CallerTextShowsNoHighByteOffUtf8) {
  // Byte by byte: 0x9b (the cent sign) becomes 'c', 0x7f becomes '?', 0xa0 (a with an acute
  // accent) becomes 'a' and 0xff a blank. The literal is split after \x9b because the '2' would
  // otherwise be read as part of the hex escape.
  EXPECT_EQ("Ann c2J?a ", through_console(false,
                                          "Ann \x9b"
                                          "2J\x7f\xa0\xff",
                                          true));
  EXPECT_EQ("Cf", through_console(false, "\x80\x9f"));        // the program's own text
  EXPECT_EQ("\xc2\xa2", through_console(true, "\x9b", true));  // a glyph on UTF-8
}

TEST(ConsoleMode, PlainOnlyOffATerminalWithoutTerm) {
  struct Case {
    bool terminal;
    const char* term;
    const char* no_color;
    platform::ConsoleMode want;
  };
  // Off a terminal, an empty TERM and "dumb" count like an unset one, and plain mode then wins
  // over NO_COLOR, as the third case shows. On a terminal, an unset or "dumb" TERM does not take
  // the sequences away.
  const Case kCases[] = {
      {false, nullptr, nullptr, platform::ConsoleMode::kPlain},  // cron, env -i
      {false, "", nullptr, platform::ConsoleMode::kPlain},
      {false, "dumb", "1", platform::ConsoleMode::kPlain},
      {false, "xterm", nullptr, platform::ConsoleMode::kTerminal},  // a test, or `veskar | less -R`
      {true, nullptr, nullptr, platform::ConsoleMode::kTerminal},
      {true, "dumb", nullptr, platform::ConsoleMode::kTerminal},
      {true, "xterm", "1", platform::ConsoleMode::kNoColour},
      {false, "xterm", "yes", platform::ConsoleMode::kNoColour},
      {true, "xterm", "", platform::ConsoleMode::kTerminal},  // empty NO_COLOR counts as unset
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.want, platform::choose_console_mode(c.terminal, c.term, c.no_color))
        << c.terminal << " TERM=" << (c.term ? c.term : "(unset)")
        << " NO_COLOR=" << (c.no_color ? c.no_color : "(unset)");
  }
}

// On a terminal each verb is its ANSI sequence.
TEST(ConsoleVerbs, TerminalSequences) {
  struct Case {
    const char* what;
    Ops ops;
    std::string want;
  };
  // The value of the progress line ends in an escape byte, which comes out as '?': it is treated
  // as caller text, while the label is the program's own.
  const Case kCases[] = {
      {"place, as the DOS console text", [](Console& c) { c.place(1, 7); }, "\x1b[7;1f"},
      {"place, as the screen", [](Console& c) { cup(c, 12, 3); }, "\x1b[3;12H"},
      {"a progress line", [](Console& c) { c.progress(7, "Name -> ", "Bo\x1b"); },
       "\x1b[7;1fName -> Bo?"},
      {"clear, home first", [](Console& c) { c.clear(); }, "\x1b[H\x1b[2J"},
      {"clear the screen only", [](Console& c) { c.clear_screen(); }, "\x1b[2J"},
      {"clear to the end of the line", [](Console& c) { c.clear_to_end_of_line(); }, "\x1b[K"},
      {"colour and reset",
       [](Console& c) {
         // 0x9c is blink (0x80, SGR 5), background 1 (blue, SGR 44) and foreground 12 (bright red,
         // SGR 91). The 0 in front clears what an earlier colour set.
         c.colour(0x9c);
         c.reset_colour();
       },
       "\x1b[0;5;91;44m\x1b[0m"},
      {"the cursor",
       [](Console& c) {
         c.hide_cursor();
         c.cursor_shape(CursorShape::kBlock);
         c.cursor_shape(CursorShape::kUnderline);
         c.show_cursor();
       },
       "\x1b[?25l\x1b[1 q\x1b[3 q\x1b[?25h"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.want, shown(platform::ConsoleMode::kTerminal, false, c.ops)) << c.what;
  }
}

// veskar's console: banner after a clear, a progress line rewritten in
// place on row 7 (the last rewrite is what the row shows), the closing line
// on row 9.
TEST(ConsoleVerbs, PlainLinesOfAProgressLineRewrittenInPlace) {
  // The title's six line ends already lead to row 7, so the first placement adds nothing. Going on
  // to row 9 ends the row once, not twice: a placement on another row gives a single line end
  // however far it goes.
  EXPECT_EQ("Title\n\n\n\n\n\nProcessing -> Bo\nDone!\n\n", plain([](Console& c) {
              c.hide_cursor();
              c.clear();
              c.write("Title\n\n\n\n\n\n");
              // Both values are padded to 23 columns (3 + 20 and 2 + 21), so the second covers the
              // first entirely. The padding is not in the output, because the row is ended by a
              // placement and not by a line end of its own.
              c.progress(7, "Processing -> ", "Ann" + std::string(20, ' '));
              c.progress(7, "Processing -> ", "Bo" + std::string(21, ' '));
              c.place(1, 9);
              c.write("Done!\n\n");
              c.show_cursor();
            }));
}

// The steps of a plain-lines case: text, a placement (as the screen spells
// it), or one of the verbs that show nothing but a clear.
struct At {
  int column;
  int row;
};
enum class Verb { kClearScreen, kColour, kClearToEndOfLine, kBlockCursor, kResetColour };
using Step = std::variant<std::string, At, Verb>;

void take(Console& c, const Step& step) {
  if (const auto* text = std::get_if<std::string>(&step)) return c.write(*text);
  if (const auto* at = std::get_if<At>(&step)) return cup(c, at->column, at->row);
  // Text and placements have returned above, so the step holds a Verb and std::get finds it.
  switch (std::get<Verb>(step)) {
    case Verb::kClearScreen:
      return c.clear_screen();
    case Verb::kColour:
      return c.colour(0x1e);
    case Verb::kClearToEndOfLine:
      return c.clear_to_end_of_line();
    case Verb::kBlockCursor:
      return c.cursor_shape(CursorShape::kBlock);
    case Verb::kResetColour:
      return c.reset_colour();
  }
}

TEST(ConsoleVerbs, PlainPlacements) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string want;
  };
  // In the first case two blanks lead to column 3, "ab" takes columns 3 and 4, and three blanks
  // fill 5 to 7 before 'c' in column 8. Writing over a row replaces only the columns written:
  // "x\n" over "abc" leaves "xbc", and the line end closes the whole row, not just the part up to
  // the cursor.
  const Case kCases[] = {
      {"forward on the row: blanks", {At{3, 1}, "ab", At{8, 1}, "c"}, "  ab   c\n"},
      {"to where the text stands: nothing", {"ab", At{3, 1}, "c"}, "abc\n"},
      {"another row: a line end and the indent", {"ab", At{4, 5}, "c"}, "ab\n   c\n"},
      {"back over the row: writes over it", {"abc", At{2, 1}, "d"}, "adc\n"},
      {"no text yet: no empty line", {At{1, 3}, At{1, 9}, "x"}, "x\n"},
      {"a row of blanks leaves nothing", {"a\n" + std::string(23, ' ') + "\r", At{1, 2}}, "a\n"},
      {"a carriage return writes over the row", {"abc\rd"}, "dbc\n"},
      {"the program's own blanks before its line end stay", {"a  \n"}, "a  \n"},
      {"a clear ends the line", {"ab", Verb::kClearScreen, "c"}, "ab\nc\n"},
      {"colour, line clearing and the cursor's look show nothing",
       {Verb::kColour, "a", Verb::kClearToEndOfLine, Verb::kBlockCursor, Verb::kResetColour, "b"},
       "ab\n"},
      {"a bell still rings", {"\aSomething wrong! \n"}, "\aSomething wrong! \n"},
      {"code page 437 bytes take a column each", {"\xc4\xc4", At{3, 1}, "x"}, "--x\n"},
      {"whole lines go out as written", {"ab\ncd  \n\n"}, "ab\ncd  \n\n"},
      {"a whole line after a placement on the row", {At{3, 1}, "ab\n"}, "  ab\n"},
      {"a whole line over an unended row", {"abc", At{1, 1}, "x\n", "y\n"}, "xbc\ny\n"},
      {"a bell in a whole line rings before it", {"a\ab\n"}, "\aab\n"},
  };
  for (const Case& c : kCases) {
    // All steps of a case share one console, so the row and column carry over from step to step.
    // Where the steps leave a row open, its line end in `want` comes from the console's
    // destructor.
    EXPECT_EQ(c.want, plain([&c](Console& console) {
                for (const Step& step : c.steps) take(console, step);
              }))
        << c.what;
  }
}

TEST(ConsoleVerbs, PlainCountsAUtf8GlyphAsOneColumn) {
  // Six bytes but two columns, which is the difference this test is about.
  std::string two_lines = "\xe2\x94\x80\xe2\x94\x80";  // two box lines, from code page 437
  auto box_then_x_at = [](int column) {
    return [column](Console& c) {
      c.write("\xc4\xc4");
      // After two glyphs the cursor stands at column 3, so 'x' follows at once there and after one
      // blank at column 4. Counting bytes would put the cursor at column 7 and make both
      // placements a move back.
      cup(c, column, 1);
      c.write("x");
    };
  };
  EXPECT_EQ(two_lines + "x\n", shown(platform::ConsoleMode::kPlain, true, box_then_x_at(3)));
  EXPECT_EQ(two_lines + " x\n", shown(platform::ConsoleMode::kPlain, true, box_then_x_at(4)));
  // The rest of a glyph with no glyph before it on the row takes no cell.
  EXPECT_EQ("ab\n" + two_lines + "\n",
            shown(platform::ConsoleMode::kPlain, true, [&two_lines](Console& c) {
              // write_raw() passes the lone continuation byte on as it is; write() would translate
              // it to a glyph.
              c.write_raw(std::string(1, '\x80') + "ab\n" + two_lines + "\n");
            }));
}

TEST(ConsoleVerbs, NoColourDropsOnlyColour) {
  EXPECT_EQ("\x1b[2;5H\x1b[2J\x1b[?25lAB",
            shown(platform::ConsoleMode::kNoColour, false, [](Console& c) {
              c.colour(0x9c);
              cup(c, 5, 2);
              c.clear_screen();
              c.hide_cursor();
              c.write("A");
              // 'A' and 'B' come out side by side because the reset counts as colour and is
              // dropped too.
              c.reset_colour();
              c.write("B");
            }));
}

}  // namespace
}  // namespace terminal
