#include "board/avatar.h"

namespace board {

std::string avatar_colour(int attribute) {
  std::string out;
  append_avatar_colour(&out, attribute);
  return out;
}

void append_avatar_colour(std::string* out, int attribute) {
  char a = static_cast<char>(attribute & 0xFF);
  out->append("\x16\x01", 2);
  out->push_back(a);
  // The board reads 22, 1, 16 as the start of an escaped attribute: the
  // attribute 16 itself must come escaped, or it would eat the next byte.
  if (a == kAvatarEscape) out->push_back(kAvatarEscape);
}

}  // namespace board
