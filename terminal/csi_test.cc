#include "terminal/csi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terminal {
namespace {

using Del = CsiParser::Del;
using Step = CsiParser::Step;

// Feeds `body` until the sequence ends; returns how it ended, where, and what it read.
struct Scan {
  Step step = Step::kMore;
  size_t taken = 0;  // bytes taken, the final byte too
  std::string text;
  char final = 0;
};
Scan scan(std::string_view body, Del del, size_t limit) {
  CsiParser p(del, limit);
  Scan s;
  for (char c : body) {
    s.step = p.take(static_cast<uint8_t>(c));
    if (s.step == Step::kBroken) break;
    ++s.taken;
    if (s.step == Step::kDone) break;
  }
  s.text = p.text();
  s.final = s.step == Step::kDone ? p.final_byte() : 0;
  return s;
}

TEST(CsiParser, ReadsUpToTheFinalByteAndBreaksOnWhatCannotStandInASequence) {
  const size_t kNoLimit = 1000;
  struct Case {
    std::string body;
    Del del;
    size_t limit;
    Step step;
    size_t taken;
    std::string text;
    char final;
  };
  const Case kCases[] = {
      {"A", Del::kBreaks, kNoLimit, Step::kDone, 1, "", 'A'},
      {"1;31mx", Del::kBreaks, kNoLimit, Step::kDone, 5, "1;31", 'm'},  // stops at the final byte
      {"?25h", Del::kBreaks, kNoLimit, Step::kDone, 4, "?25", 'h'},
      {"1 q", Del::kBreaks, kNoLimit, Step::kDone, 3, "1 ", 'q'},    // an intermediate byte
      {"~", Del::kBreaks, kNoLimit, Step::kDone, 1, "", '~'},        // 0x7E is still final
      {"12", Del::kBreaks, kNoLimit, Step::kMore, 2, "12", 0},       // more is wanted
      {"1\rA", Del::kBreaks, kNoLimit, Step::kBroken, 1, "1", 0},    // a control byte
      {"1\x80Z", Del::kBreaks, kNoLimit, Step::kBroken, 1, "1", 0},  // a high byte
      {"1\x80Z", Del::kTaken, kNoLimit, Step::kBroken, 1, "1", 0},
      {"1\x7fZ", Del::kBreaks, kNoLimit, Step::kBroken, 1, "1", 0},
      {"1\x7fZ", Del::kTaken, kNoLimit, Step::kDone, 3, "1\x7f", 'Z'},
      {"123A", Del::kTaken, 3, Step::kDone, 4, "123", 'A'},   // the limit spares the final byte
      {"1234A", Del::kTaken, 3, Step::kBroken, 3, "123", 0},  // one byte too many
  };
  for (const Case& c : kCases) {
    Scan s = scan(c.body, c.del, c.limit);
    std::string name = testing::PrintToString(c.body);
    EXPECT_EQ(c.step, s.step) << name;
    EXPECT_EQ(c.taken, s.taken) << name;
    EXPECT_EQ(c.text, s.text) << name;
    EXPECT_EQ(c.final, s.final) << name;
  }
}

TEST(CsiParameters, NumbersWithAbsentOnesAndWhetherPlain) {
  constexpr int kAbsent = CsiParameters::kAbsent;
  struct Case {
    const char* text;
    std::vector<int> values;
    bool plain;
  };
  const Case kCases[] = {
      {"", {kAbsent}, true},
      {"5", {5}, true},
      {"1;31;44", {1, 31, 44}, true},
      {"1;", {1, kAbsent}, true},
      {";5", {kAbsent, 5}, true},
      {"007", {7}, true},
      {"99999999999", {kCsiMaxValue}, true},  // capped, never overflowing
      {"?25", {25}, false},
      {"38:5:1", {3851}, false},  // a sub-parameter: not plain, its digits run on
      {"1 ", {1}, false},
  };
  for (const Case& c : kCases) {
    CsiParameters p = csi_parameters(c.text);
    EXPECT_EQ(c.values, p.values) << c.text;
    EXPECT_EQ(c.plain, p.plain) << c.text;
  }
  CsiParameters p = csi_parameters("3;;0");
  EXPECT_EQ(3, p.value(0, 1));
  EXPECT_EQ(1, p.value(1, 1));  // absent
  EXPECT_EQ(0, p.value(2, 1));  // given as 0
  EXPECT_EQ(1, p.value(3, 1));  // not given
}

}  // namespace
}  // namespace terminal
