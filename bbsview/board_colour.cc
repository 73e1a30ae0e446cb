#include "bbsview/board_colour.h"

#include "terminal/ansi.h"

namespace bbsview {
namespace {

constexpr uint8_t kForeground = 0x07;
constexpr uint8_t kBright = 0x08;
constexpr uint8_t kBackground = 0x70;
constexpr uint8_t kBlinkBit = 0x80;

// Returns `to` with the bits `mask` of `from`.
uint8_t with_bits(uint8_t to, uint8_t from, uint8_t mask) {
  return static_cast<uint8_t>((to & ~mask) | (from & mask));
}

}  // namespace

uint8_t BoardColour::set(uint8_t wanted) {
  const uint8_t was = believed_;
  believed_ = wanted;
  if ((was & ~wanted & (kBright | kBlinkBit)) != 0) {
    terminal_ = wanted;  // reset, then the whole colour
    return terminal_;
  }
  // Only what differs from the colour believed set is sent.
  for (uint8_t part : {kForeground, kBackground, kBright, kBlinkBit}) {
    if ((was & part) != (wanted & part)) terminal_ = with_bits(terminal_, wanted, part);
  }
  return terminal_;
}

void BoardColour::sgr(int parameter) {
  terminal_ = terminal::ansi::attribute_after_sgr(terminal_, parameter);
}

}  // namespace bbsview
