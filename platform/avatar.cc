/*
 * Builds the three-byte colour command; attribute 0x107 is sent as 7.
 */
#include "platform/avatar.h"

namespace platform {

std::string avatar_colour(int attribute) {
  return std::string{'\x16', '\x01', static_cast<char>(attribute & 0xFF)};
}

}  // namespace platform
