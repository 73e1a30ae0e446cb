/*
 * Builds cursor and colour sequences as strings for the caller to send; both cursor forms share
 * one helper and differ only in the final letter.
 */
#include "platform/ansi.h"

namespace platform {
namespace ansi {
namespace {

constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string position(int column, int row, char final) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + final;
}

}  // namespace

std::string cursor_position(int column, int row) { return position(column, row, 'H'); }

std::string horizontal_vertical_position(int column, int row) { return position(column, row, 'f'); }

int ansi_colour(int pc) { return kAnsiOfPc[pc & 7]; }

// Attribute 0x1E has foreground 14 and background 1, so it gives 90 + 3 and 40 + 4:
// "ESC[0;93;44m".
std::string sgr_for_attribute(uint8_t attribute) {
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  std::string s = "\x1b[0;";
  if ((attribute & 0x80) != 0) s += "5;";
  s += std::to_string(fg < 8 ? 30 + ansi_colour(fg) : 90 + ansi_colour(fg - 8));
  s += ';';
  s += std::to_string(40 + ansi_colour(bg));
  s += 'm';
  return s;
}

}  // namespace ansi
}  // namespace platform
