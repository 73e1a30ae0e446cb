/*
 * Converts between code page 437 bytes and Unicode or ASCII by table lookup, keeping no state
 * between calls. cp437_glyph() joins the low and high tables into one map of all 256 bytes, and
 * cp437_from_unicode() searches that same map backwards, so a changed table entry changes both
 * directions. The two ways to UTF-8 differ below 128: cp437_to_utf8() copies those bytes, while
 * cp437_glyphs_to_utf8() turns the control bytes into glyphs. utf8_to_cp437() leaves in place what
 * it cannot convert, so its result may mix both encodings.
 */
#include "text/cp437.h"

#include "text/utf8.h"

namespace text {
namespace {

// clang-format off
// Unicode code points of the code page 437 bytes 128 to 255.
constexpr uint16_t kHighHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// ASCII look-alikes of the bytes 128 to 255, for a console that is not
// UTF-8: letters without their accents, lines and corners as - | +, blocks
// and shades as #, "?" where nothing looks alike.
constexpr char kAsciiHighHalf[129] =
    "CueaaaaceeeiiiAA"  // 128
    "EaAooouuyOUcLYPf"  // 144
    "aiounNao?--?\?!<>"  // 160
    "###|++++++|+++++"  // 176
    "++++-++++++++-++"  // 192
    "+++++++++++#####"  // 208
    "aB????u?????????"  // 224
    "=?><???~?..?n2# ";  // 240

// Glyphs of the control bytes 0 to 31 (0 shown as a blank).
constexpr uint16_t kLowGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// clang-format on

}  // namespace

char cp437_ascii(uint8_t byte) {
  if (byte < 128) return static_cast<char>(byte);
  // The table starts at byte 128: 0x82 is 130, so index 2 gives 'e'.
  return kAsciiHighHalf[byte - 128];
}

void append_cp437_ascii(std::string* out, std::string_view text) {
  for (char ch : text) out->push_back(cp437_ascii(static_cast<uint8_t>(ch)));
}

uint32_t cp437_glyph(uint8_t byte) {
  if (byte < 32) return kLowGlyphs[byte];
  // Must come before the next test, which would return DEL itself instead of its glyph.
  if (byte == 127) return 0x2302;
  if (byte < 128) return byte;
  return kHighHalf[byte - 128];
}

std::string cp437_glyphs_to_utf8(std::string_view text) {
  std::string out;
  // No glyph in the tables lies above U+FFFF, so three bytes for each are enough and the buffer
  // need not grow.
  out.reserve(text.size() * 3);
  for (char ch : text) append_utf8(&out, cp437_glyph(static_cast<uint8_t>(ch)));
  return out;
}

int cp437_from_unicode(uint32_t code_point) {
  if (code_point >= 32 && code_point < 127) return static_cast<int>(code_point);
  // Byte 0 is left out, since its blank belongs to byte 32. U+00FC fails at 128 and matches at
  // 129; a control code point matches nothing.
  for (int b = 1; b < 256; ++b) {
    if (b >= 32 && b < 127) continue;
    if (cp437_glyph(static_cast<uint8_t>(b)) == code_point) return b;
  }
  return -1;
}

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  append_cp437_utf8(&out, text);
  return out;
}

void append_cp437_utf8(std::string* out, std::string_view text) {
  for (char ch : text) {
    // Where char is signed, a high byte is negative and would pass the test below as ASCII.
    unsigned char b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out->push_back(ch);
    } else {
      append_utf8(out, kHighHalf[b - 0x80]);
    }
  }
}

std::string utf8_to_cp437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    Utf8Char c = decode_utf8(text);
    // One byte is copied as it is unless a whole multi-byte character is decoded, so the loop
    // advances on ASCII, invalid and cut-short input alike.
    size_t used = 1;
    int byte = -1;
    if (c.status == Utf8Status::kValid && c.length > 1) {
      used = c.length;
      byte = cp437_from_unicode(c.code_point);
    }
    if (byte >= 0) {
      out.push_back(static_cast<char>(byte));
    } else {
      out.append(text.substr(0, used));
    }
    text.remove_prefix(used);
  }
  return out;
}

}  // namespace text
