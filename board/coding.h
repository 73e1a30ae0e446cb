// Little-endian numbers in the board's record files and settings blocks,
// read and written byte by byte, whatever the machine's own byte order.
#ifndef BOARD_CODING_H_
#define BOARD_CODING_H_

#include <cstdint>

namespace board {

inline constexpr uint16_t decode_fixed16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline constexpr uint32_t decode_fixed32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline constexpr void encode_fixed16(unsigned char* p, uint16_t value) {
  p[0] = static_cast<unsigned char>(value & 0xFF);
  p[1] = static_cast<unsigned char>(value >> 8);
}

inline constexpr void encode_fixed32(unsigned char* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace board

#endif  // BOARD_CODING_H_
