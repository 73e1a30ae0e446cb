#include "terminal/ansi.h"

#include <gtest/gtest.h>

namespace terminal {
namespace ansi {
namespace {

TEST(AttributeAfterSgr, ChangesThePcAttributeAsAnAnsiTerminalShowsIt) {
  struct Case {
    uint8_t before;
    int parameter;
    uint8_t after;
  };
  // clang-format off
  const Case kCases[] = {
      {0x9e, 0, 0x07},      // reset
      {0x17, 1, 0x1f},      // bright
      {0x1f, 2, 0x17},
      {0x1f, 22, 0x17},
      {0x07, 5, 0x87},      // blink
      {0x07, 6, 0x87},
      {0x87, 25, 0x07},
      {0x9c, 7, 0xc9},      // colours swapped, bright and blink kept
      {0x1f, 31, 0x1c},     // red: ANSI 1 is PC 4
      {0x1f, 34, 0x19},     // blue: ANSI 4 is PC 1
      {0x1c, 39, 0x1f},     // the default foreground keeps the bright bit
      {0x07, 44, 0x17},
      {0x9f, 49, 0x8f},
      {0x17, 96, 0x1b},     // bright cyan
      {0x8f, 101, 0xcf},    // a bright background is shown plain
      {0x5a, 38, 0x5a},     // not colours
      {0x5a, 108, 0x5a},
      {0x5a, 100000, 0x5a},
  };
  // clang-format on
  for (const Case& c : kCases) {
    EXPECT_EQ(c.after, attribute_after_sgr(c.before, c.parameter)) << c.parameter;
  }
}

TEST(PcColour, IsTheInverseOfAnsiColour) {
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(pc, pc_colour((pc & 8) | ansi_colour(pc & 7))) << pc;
  }
  EXPECT_EQ(pc_colour(12), pc_colour(12 + 16));  // 256-colour indexes by their low bits
}

}  // namespace
}  // namespace ansi
}  // namespace terminal
