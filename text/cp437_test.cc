#include "text/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

TEST(Cp437, HighBytesBecomeUtf8AndTheRestStays) {
  EXPECT_EQ("\xe2\x88\x99", cp437_to_utf8("\xf9"));  // small bullet
  EXPECT_EQ("\xe2\x94\x80", cp437_to_utf8("\xc4"));  // horizontal line
  EXPECT_EQ("\xc3\xbc", cp437_to_utf8("\x81"));      // u-umlaut
  EXPECT_EQ("\xc2\xa0", cp437_to_utf8("\xff"));      // no-break space
  EXPECT_EQ("\x1b[2J ok\r\n", cp437_to_utf8("\x1b[2J ok\r\n"));
}

TEST(Cp437, GlyphsCoverTheControlBytesAndMapBack) {
  EXPECT_EQ("\xe2\x98\xba\xe2\x8c\x82 ", cp437_glyphs_to_utf8(std::string("\x01\x7f\0", 3)));
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(b, cp437_from_unicode(cp437_glyph(static_cast<uint8_t>(b)))) << b;
  }
  EXPECT_EQ(-1, cp437_from_unicode(0x20AC));  // the euro sign has no byte
  EXPECT_EQ(-1, cp437_from_unicode(0x01));    // nor has a control code point
}

TEST(Cp437, Utf8ArgumentsBecomeCodePage437) {
  struct Case {
    const char* utf8;
    const char* want;
  };
  const Case kCases[] = {
      {"/\xc3\xbaL\xc3\xadST", "/\xa3L\xa1ST"},    // ú, í
      {"\xe2\x94\x80\xe2\x95\x90", "\xc4\xcd"},    // ─ ═
      {"\xe2\x82\xac", "\xe2\x82\xac"},            // € has no glyph: kept as it is
      {"\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!"},  // nor has an emoji
      // Not UTF-8: every byte stays as it is.
      {"\xff\xc3(", "\xff\xc3("},
      {"/\xc1\x95LIST", "/\xc1\x95LIST"},        // overlong "U"
      {"\xe0\x81\x95", "\xe0\x81\x95"},          // overlong "U" in three bytes
      {"\xed\xa0\x80", "\xed\xa0\x80"},          // a surrogate
      {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},  // past U+10FFFF
      {"ab\xe2\x94", "ab\xe2\x94"},              // cut short
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.want, utf8_to_cp437(c.utf8)) << testing::PrintToString(c.utf8);
  }
}

}  // namespace
}  // namespace text
