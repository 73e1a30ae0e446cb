// The console: the system's code page 437 bytes go to a file descriptor,
// shown as their glyphs (translated to UTF-8) when the locale's character set
// is UTF-8, and passed through unchanged otherwise.
#ifndef PLATFORM_CONSOLE_H_
#define PLATFORM_CONSOLE_H_

#include <string>
#include <string_view>

namespace platform {

// Returns true when the current locale's character set is UTF-8.
// REQUIRES: setlocale(LC_CTYPE, "") has been called by the program.
bool locale_is_utf8();

// Buffered console output. Write failures are ignored, as a console's are.
class Console {
 public:
  explicit Console(int fd = 1);
  explicit Console(int fd, bool translate) : fd_(fd), translate_(translate) {}
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void write(std::string_view cp437);
  // Writes text that callers chose (names, locations, values from the log).
  // On a console that is not UTF-8 the bytes 128-159 show as "?": many
  // terminals take them for C1 controls (155 is an 8-bit CSI).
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
  int fd_;
  bool translate_;
  int is_terminal_ = -1;  // not yet asked
  std::string pending_;
};

}  // namespace platform

#endif  // PLATFORM_CONSOLE_H_
