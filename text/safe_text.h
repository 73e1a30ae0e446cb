// The one rule for bytes that come from a file, or name one, on their way to
// a terminal (the console, standard error, the lines a program prints):
// none of them may act there. A terminal acts on the C0 controls (bytes
// 0-31, ESC among them), DEL (127) and the C1 controls (bytes 128-159 on a
// terminal that is not UTF-8, the characters U+0080-U+009F on one that is),
// so none of these ever passes:
//
// - code page 437 text (the board's files): on a UTF-8 console every byte
//   shows as its glyph, those of the control bytes too (1 as U+263A, ESC as
//   U+2190), 0 as a blank; elsewhere 0 shows as a blank, bytes 1-31 and
//   127 as "?", and bytes 128-255 as their ASCII look-alikes (cp437.h);
// - the system's text (file names, paths, arguments) is in the locale's
//   character set: on a UTF-8 console every valid UTF-8 character passes but
//   a control, which shows as "?", as does each byte that begins no
//   character; elsewhere bytes 0-31 and 127-159 show as "?" and every other
//   byte passes as it is.
//
// Text without any such byte comes out unchanged (code page 437 text as its
// glyphs on a UTF-8 console, as ASCII look-alikes elsewhere).
#ifndef TEXT_SAFE_TEXT_H_
#define TEXT_SAFE_TEXT_H_

#include <string>
#include <string_view>

namespace text {

// Returns true when the locale's character set is UTF-8.
bool locale_is_utf8();

// The character set of a text to be shown.
enum class Charset {
  kCp437,   // the board's files: caller text, MECCA words, settings values, cells
  kSystem,  // the locale's: file names, paths, arguments, messages made of them
};

// Appends `text` to `*out` as the rule shows it; `utf8`: the console is UTF-8.
void append_safe_text(std::string* out, std::string_view text, Charset charset, bool utf8);
std::string safe_text(std::string_view text, Charset charset, bool utf8);

// The same for this run's console (locale_is_utf8()).
std::string safe_name(std::string_view name);   // kSystem
std::string safe_cp437(std::string_view text);  // kCp437

}  // namespace text

#endif  // TEXT_SAFE_TEXT_H_
