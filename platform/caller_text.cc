/*
 * Turns control bytes into spaces, one for one; the MECCA variant also doubles each opening
 * bracket.
 */
#include "platform/caller_text.h"

namespace platform {
namespace {

bool is_control(char c) {
  // Where char is signed, bytes from 128 up would otherwise compare below 32.
  unsigned char b = static_cast<unsigned char>(c);
  return b < 32 || b == 127;
}

}  // namespace

std::string blank_controls(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (is_control(c)) c = ' ';
  }
  return out;
}

std::string escape_mecca(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (is_control(c)) {
      out.push_back(' ');
    } else {
      out.push_back(c);
      if (c == '[') out.push_back('[');
    }
  }
  return out;
}

}  // namespace platform
