#include "board/avatar.h"

namespace board {

std::string avatar_colour(int attribute) {
  char a = static_cast<char>(attribute & 0xFF);
  // The board reads 22, 1, 16 as the start of an escaped attribute: the
  // attribute 16 itself must come escaped, or it would eat the next byte.
  if (a == kAvatarEscape) return std::string{'\x16', '\x01', kAvatarEscape, kAvatarEscape};
  return std::string{'\x16', '\x01', a};
}

}  // namespace board
