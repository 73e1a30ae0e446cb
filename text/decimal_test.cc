/*
 * Checks append_decimal() against fixed strings for the edge cases, then against snprintf over a
 * range of values and widths.
 */
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace text {
namespace {

TEST(Decimal, PadsAsPrintfDoes) {
  struct Case {
    int value;
    int width;
    char fill;
    const char* want;
  };
  // INT_MIN takes 11 columns with its sign, so width 12 adds one zero, after the minus. Width -3
  // pads nothing, where printf would left-align in three columns.
  const Case kCases[] = {
      {0, 2, ' ', " 0"},
      {9, 2, ' ', " 9"},
      {10, 2, ' ', "10"},
      {99, 2, ' ', "99"},
      {-9, 2, ' ', "-9"},
      {-10, 2, ' ', "-10"},
      {123, 2, ' ', "123"},
      {0, 2, '0', "00"},
      {7, 2, '0', "07"},
      {-9, 2, '0', "-9"},
      {-5, 4, '0', "-005"},
      {-5, 4, ' ', "  -5"},
      {5, 0, ' ', "5"},
      {5, -3, ' ', "5"},
      {INT_MAX, 1, ' ', "2147483647"},
      {INT_MIN, 12, '0', "-02147483648"},
  };
  for (const Case& c : kCases) {
    // Text already in the buffer must survive the call.
    std::string out = "x";
    append_decimal(&out, c.value, c.width, c.fill);
    EXPECT_EQ(std::string("x") + c.want, out) << c.value << " " << c.width << " " << c.fill;
  }
}

// Every value a row can hold and more, against printf itself.
TEST(Decimal, MatchesPrintfOverARange) {
  for (int v = -1200; v <= 1200; ++v) {
    // The values take one to five columns, so some fall short of widths 2 and 3, some fill them
    // and some exceed them.
    for (int width : {0, 2, 3}) {
      char want[32];
      std::snprintf(want, sizeof want, "%*d|%0*d", width, v, width, v);
      std::string got;
      append_decimal(&got, v, width);
      got += '|';
      append_decimal(&got, v, width, '0');
      ASSERT_EQ(want, got) << v << " " << width;
    }
  }
}

}  // namespace
}  // namespace text
