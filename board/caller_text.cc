/*
 * Filters text byte by byte; the functions that return a string build it with the appending ones,
 * so both forms agree.
 */
#include "board/caller_text.h"

namespace board {
namespace {

bool is_control(char c) {
  // Where char is signed, bytes 128-255 would be negative and pass for controls without the cast.
  unsigned char b = static_cast<unsigned char>(c);
  return b < 32 || b == 127;
}

}  // namespace

std::string blank_controls(std::string_view text) {
  std::string out;
  append_blanked(&out, text);
  return out;
}

std::string escape_mecca(std::string_view text) {
  std::string out;
  append_escaped_mecca(&out, text);
  return out;
}

void append_blanked(std::string* out, std::string_view text) {
  for (char c : text) out->push_back(is_control(c) ? ' ' : c);
}

void append_escaped_mecca(std::string* out, std::string_view text) {
  for (char c : text) {
    if (is_control(c)) {
      out->push_back(' ');
    } else {
      out->push_back(c);
      if (c == '[') out->push_back('[');
    }
  }
}

}  // namespace board
