/*
 * Builds terminal sequences as strings and turns PC attribute bytes into SGR numbers and back.
 * Both directions use one colour table, so they stay in step.
 */
#include "terminal/ansi.h"

namespace terminal {
namespace ansi {
namespace {

constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The row goes first: column 5, row 2 with 'H' gives ESC[2;5H.
std::string position(int column, int row, char final) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + final;
}

}  // namespace

std::string cursor_position(int column, int row) { return position(column, row, 'H'); }

std::string horizontal_vertical_position(int column, int row) { return position(column, row, 'f'); }

// The mask drops the bright bit, so callers add it themselves.
int ansi_colour(int pc) { return kAnsiOfPc[pc & 7]; }

int pc_colour(int index) {
  // The map swaps blue and red, so it is its own inverse.
  return (index & 8) | ansi_colour(index & 7);
}

uint8_t attribute_after_sgr(uint8_t attribute, int p) {
  int a = attribute;
  if (p == 0) {
    a = 0x07;
  } else if (p == 1) {
    a |= 0x08;
  } else if (p == 2 || p == 22) {
    a &= ~0x08;
  } else if (p == 5 || p == 6) {
    a |= 0x80;
  } else if (p == 25) {
    a &= 0x7f;
  } else if (p == 7) {
    // 0x1e becomes 0x69: bits 3 and 7 stay, the two 3-bit colours trade places.
    a = (a & 0x88) | ((a & 0x07) << 4) | ((a >> 4) & 0x07);
  } else if (p >= 30 && p <= 37) {
    a = (a & 0xf8) | pc_colour(p - 30);
  } else if (p == 39) {
    a = (a & 0xf8) | 0x07;
  } else if (p >= 40 && p <= 47) {
    a = (a & 0x8f) | (pc_colour(p - 40) << 4);
  } else if (p == 49) {
    a &= 0x8f;
  } else if (p >= 90 && p <= 97) {
    // Bit 3 comes from pc_colour here: 94 gives 8 + 1 = 9.
    a = (a & 0xf0) | pc_colour(8 + p - 90);
  } else if (p >= 100 && p <= 107) {
    a = (a & 0x8f) | (pc_colour(p - 100) << 4);
  }
  return static_cast<uint8_t>(a);
}

std::string sgr_for_attribute(uint8_t attribute) {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  std::string s = "\x1b[0;";
  if ((attribute & 0x80) != 0) s += "5;";
  // Attribute 0x1e gives ESC[0;93;44m: yellow 14 is 90 + 3, blue 1 is 40 + 4.
  s += std::to_string(fg < 8 ? 30 + ansi_colour(fg) : 90 + ansi_colour(fg - 8));
  s += ';';
  s += std::to_string(40 + ansi_colour(bg));
  s += 'm';
  return s;
}

}  // namespace ansi
}  // namespace terminal
