// Code page 437, the PC's character set, in which the system keeps all its
// text: the glyph of every byte, and the conversions to and from the UTF-8
// of a terminal or a command line.
#ifndef TEXT_CP437_H_
#define TEXT_CP437_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Returns `text` (code page 437) as UTF-8; bytes below 128 stay as they are,
// so control bytes and ANSI sequences pass untouched.
std::string cp437_to_utf8(std::string_view text);
// The same, appended to `*out`: for output made in a buffer that is reused.
void append_cp437_utf8(std::string* out, std::string_view text);

// Returns the ASCII look-alike of `byte` for a console that is not UTF-8:
// a letter without its accent, "-", "|" or "+" for a line or a corner, "#"
// for a block or a shade, "?" where nothing looks alike; bytes below 128
// are returned as they are.
char cp437_ascii(uint8_t byte);
// Appends `text` to `*out` with every byte as cp437_ascii() gives it.
void append_cp437_ascii(std::string* out, std::string_view text);

// Returns the Unicode code point of the glyph that code page 437 shows for
// `byte`, the control bytes' glyphs (1 is U+263A) included; 0 gives a blank.
uint32_t cp437_glyph(uint8_t byte);

// Returns `text` as UTF-8 with every byte shown as its glyph, the control
// bytes too, for text that must land in screen cells and never act.
std::string cp437_glyphs_to_utf8(std::string_view text);

// Returns the code page 437 byte whose glyph is `code_point`, or -1 if none.
int cp437_from_unicode(uint32_t code_point);

// Returns UTF-8 `text` as code page 437: characters without a code page 437
// glyph, and bytes that are not UTF-8 (decode_utf8, utf8.h), stay as they are.
std::string utf8_to_cp437(std::string_view text);

}  // namespace text

#endif  // TEXT_CP437_H_
