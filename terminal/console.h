// The console: the system's code page 437 bytes go to a file descriptor,
// shown as their glyphs (translated to UTF-8) when the locale's character set
// is UTF-8, and as their ASCII look-alikes otherwise (a cron mail shows no
// raw bytes 128-255); display files are never translated. Besides text, a program
// tells the console what it means the screen to do (place the cursor, clear,
// colour, show or hide the cursor, a progress line); the console mode
// (console_mode.h) decides the bytes: the ANSI sequences on a terminal, the
// same without colour under NO_COLOR, plain lines off a terminal with no
// TERM (plain_lines.h). Programs never write a sequence themselves.
#ifndef TERMINAL_CONSOLE_H_
#define TERMINAL_CONSOLE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console_mode.h"
#include "text/safe_text.h"

namespace terminal {

class PlainLines;

// The two spellings of a cursor placement, which move the cursor alike:
// "ESC[row;columnf", the form the DOS console driver's users wrote, and
// "ESC[row;columnH", the screen's.
enum class Placement { kDosConsole, kCursorPosition };

// The cursor's shapes as the PC had them: a blinking underline or block.
enum class CursorShape { kUnderline, kBlock };

// Buffered console output. Write failures are ignored, as a console's are.
// Standard output takes this run's console mode; any other descriptor, and
// the second constructor unless told, take every verb as on a terminal.
// The verbs on standard output tell the terminal's restore (terminal.h) that
// the screen was used.
class Console {
 public:
  explicit Console(int fd = 1);
  Console(int fd, bool translate, platform::ConsoleMode mode = platform::ConsoleMode::kTerminal);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void write(std::string_view cp437);
  // Writes text that came from a file (names, locations, values from the
  // log, a setting) through the rule for unsafe bytes (safe_text.h): no
  // control of it reaches the terminal.
  void write_caller_text(std::string_view cp437);
  // Writes `bytes` as they are, never translated: text already as it is
  // shown (UTF-8 when translated), or a page of ANSI that a viewer renders.
  void write_raw(std::string_view bytes);
  // Append to `*out` the bytes that write() and write_caller_text() send,
  // for a line made in one buffer and handed on whole by write_raw().
  void append_shown(std::string* out, std::string_view cp437) const;
  void append_shown_caller_text(std::string* out, std::string_view cp437) const;

  // Places the cursor at (column, row), both counted from 1.
  void place(int column, int row, Placement form = Placement::kDosConsole);
  // A progress line rewritten in place: `label` and then `value` (text from
  // a file, as write_caller_text) from column 1 of `row`.
  void progress(int row, std::string_view label, std::string_view value);
  // Sends the cursor home and blanks the screen.
  void clear();
  // Blanks the screen; the cursor stays where it is.
  void clear_screen();
  // Blanks the cursor's row from the cursor on.
  void clear_to_end_of_line();
  // Shows what follows in PC attribute `attribute` (ansi.h), or in the
  // terminal's own colours.
  void colour(uint8_t attribute);
  void reset_colour();
  void hide_cursor();
  void show_cursor();
  void cursor_shape(CursorShape shape);

  void flush();
  // Flushes when the console is a terminal, so the sysop sees progress;
  // into a pipe or file the output stays buffered.
  void flush_if_terminal();
  bool translates() const { return translate_; }
  int fd() const { return fd_; }

 private:
  // Appends text `bytes` (UTF-8 when translated) to what waits, through the mode.
  void append(std::string_view bytes);
  // Appends the sequence of a verb, which plain lines never show; `colour`:
  // NO_COLOR drops it too.
  void sequence(std::string_view seq, bool colour = false);
  // Tells the terminal's restore that the screen of standard output was used.
  void note_screen(bool cursor_shape = false);
  void flush_when_full();

  int fd_;
  bool translate_;
  platform::ConsoleMode mode_;
  std::unique_ptr<PlainLines> lines_;  // plain mode only
  int is_terminal_ = -1;               // not yet asked
  std::string pending_;
  std::string converted_;  // the text of one write as it is sent, reused
};

}  // namespace terminal

#endif  // TERMINAL_CONSOLE_H_
