/*
 * Pins the exact text of run_time_line, including its padding and the LF CR order inside the hint.
 */
#include "quorvine/run.h"

#include <gtest/gtest.h>

namespace quorvine {
namespace {

// The width is a minimum: 5 centiseconds is padded to "  0.05", while 123456 becomes "1234.56",
// seven positions with no blank after the colon.
TEST(RunTimeLine, SixPositionsWithTwoDecimalsAndTheHintOfCodeOne) {
  const struct {
    int code;
    int64_t centiseconds;
    const char* want;
  } kCases[] = {
      {0, 5, "Run time:  0.05s - exit 0 (No error)"},
      {0, 47, "Run time:  0.47s - exit 0 (No error)"},
      {0, 8350, "Run time: 83.50s - exit 0 (No error)"},
      {0, 123456, "Run time:1234.56s - exit 0 (No error)"},
      {1, 0,
       "Run time:  0.00s - exit 1 (Disk I/O Error - run QUORVINE INSTALL to\n\r"
       "                           configure program)"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.want, run_time_line(c.code, c.centiseconds));
}

}  // namespace
}  // namespace quorvine
