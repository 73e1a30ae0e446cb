/*
 * Replaces control characters in text bound for a terminal, on one of two paths chosen by the
 * charset. Code page 437 text goes byte by byte through the cp437 lookups; system text is decoded
 * as UTF-8, or tested byte by byte where the console is not UTF-8. safe_name() and safe_cp437()
 * ask the locale on each call and pass the answer down.
 */
#include "text/safe_text.h"

#include <langinfo.h>

#include <cstdint>
#include <cstring>

#include "text/cp437.h"
#include "text/utf8.h"

namespace text {

bool locale_is_utf8() {
  // Reads the locale the process has set; until setlocale() is called that is the "C" locale.
  const char* set = nl_langinfo(CODESET);
  return set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
}

namespace {

// A C0 control, DEL or a C1 control: a byte to a terminal that is not
// UTF-8, a character to one that is.
bool is_control(uint32_t code) { return code < 32 || (code >= 127 && code <= 159); }

void append_cp437(std::string* out, std::string_view text, bool utf8) {
  for (char ch : text) {
    auto b = static_cast<uint8_t>(ch);
    if (utf8) {
      append_utf8(out, cp437_glyph(b));
    } else if (b == 0) {
      out->push_back(' ');
    } else {
      // cp437_ascii() returns control bytes unchanged, so they are caught first.
      out->push_back(b < 32 || b == 127 ? '?' : cp437_ascii(b));
    }
  }
}

void append_system(std::string* out, std::string_view text, bool utf8) {
  while (!text.empty()) {
    size_t used = 1;
    bool shown = false;
    if (!utf8) {
      shown = !is_control(static_cast<uint8_t>(text[0]));
    } else if (Utf8Char c = decode_utf8(text); c.status == Utf8Status::kValid) {
      used = c.length;
      shown = !is_control(c.code_point);
    }
    if (shown) {
      out->append(text.substr(0, used));
    } else {
      out->push_back('?');
    }
    text.remove_prefix(used);
  }
}

}  // namespace

void append_safe_text(std::string* out, std::string_view text, Charset charset, bool utf8) {
  if (charset == Charset::kCp437) {
    append_cp437(out, text, utf8);
  } else {
    append_system(out, text, utf8);
  }
}

std::string safe_text(std::string_view text, Charset charset, bool utf8) {
  std::string out;
  out.reserve(text.size());
  append_safe_text(&out, text, charset, utf8);
  return out;
}

std::string safe_name(std::string_view name) {
  return safe_text(name, Charset::kSystem, locale_is_utf8());
}

std::string safe_cp437(std::string_view text) {
  return safe_text(text, Charset::kCp437, locale_is_utf8());
}

}  // namespace text
