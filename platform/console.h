// The console: the system's code page 437 bytes go to a file descriptor,
// shown as their glyphs (translated to UTF-8) when the locale's character set
// is UTF-8, and passed through unchanged otherwise. What becomes of the ANSI
// sequences in the stream is the console mode's, decided once per run.
#ifndef PLATFORM_CONSOLE_H_
#define PLATFORM_CONSOLE_H_

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Returns true when the current locale's character set is UTF-8.
// REQUIRES: setlocale(LC_CTYPE, "") has been called by the program.
bool locale_is_utf8();

// How standard output shows the programs' ANSI sequences (console_filter.h).
enum class ConsoleMode {
  kTerminal,  // every byte as sent
  kNoColour,  // NO_COLOR: colour sequences dropped, placement and clearing kept
  kPlain,     // off a terminal with no TERM, as under cron: plain lines, no sequence
};

// Returns kPlain when standard output is no terminal and `term` is unset,
// empty or "dumb"; else kNoColour when `no_color` is set and not empty; else
// kTerminal.
ConsoleMode choose_console_mode(bool stdout_is_terminal, const char* term, const char* no_color);

// Returns the mode of this run's standard output, from isatty, TERM and
// NO_COLOR; decided at the first call (start_program makes it), the same for
// the whole run. Async-signal-safe once decided.
ConsoleMode console_mode();

class ConsoleFilter;

// Buffered console output. Write failures are ignored, as a console's are.
// Standard output takes this run's console mode; any other descriptor, and
// the second constructor unless told, pass every byte as sent.
class Console {
 public:
  explicit Console(int fd = 1);
  Console(int fd, bool translate, ConsoleMode mode = ConsoleMode::kTerminal);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void write(std::string_view cp437);
  // Writes text that came from a file (names, locations, values from the
  // log, a setting) through the rule for unsafe bytes (safe_text.h): no
  // control of it reaches the terminal.
  void write_caller_text(std::string_view cp437);
  // Writes `bytes` as they are, never translated (already UTF-8, or ANSI).
  void write_raw(std::string_view bytes);
  void flush();
  // Flushes when the console is a terminal, so the sysop sees progress;
  // into a pipe or file the output stays buffered.
  void flush_if_terminal();
  bool translates() const { return translate_; }
  int fd() const { return fd_; }

 private:
  // Appends `bytes` (UTF-8 when translated) to what waits, through the mode.
  void append(std::string_view bytes);

  int fd_;
  bool translate_;
  ConsoleMode mode_;
  std::unique_ptr<ConsoleFilter> filter_;  // none on a terminal
  int is_terminal_ = -1;                   // not yet asked
  std::string pending_;
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_H_
