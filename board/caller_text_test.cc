/*
 * Pins the exact output for control bytes, high bytes and brackets.
 */
#include "board/caller_text.h"

#include <gtest/gtest.h>

namespace board {
namespace {

TEST(CallerText, ControlBytesBecomeBlanks) {
  // Split literals keep b, c and d out of the hex escapes before them.
  EXPECT_EQ("a b c d", blank_controls(std::string("a\x01"
                                                  "b\x1b"
                                                  "c\x7f"
                                                  "d")));
  // Length 3 keeps the NUL, which would otherwise end the text.
  EXPECT_EQ(std::string("x y"), blank_controls(std::string("x\0y", 3)));
  EXPECT_EQ("[hangup] \x80\xff", blank_controls("[hangup]\n\x80\xff"));
}

TEST(CallerText, MeccaDoublesOpeningBrackets) {
  EXPECT_EQ("[[hangup]", escape_mecca("[hangup]"));
  EXPECT_EQ("a]b [[[[ c", escape_mecca("a]b [[\tc"));
}

}  // namespace
}  // namespace board
