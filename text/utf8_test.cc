/*
 * Checks decode_utf8() at the edges of each encoded length and around the forbidden ranges, with
 * append_utf8() as its inverse. The second test separates bytes that can no longer become a
 * character from those that more input might complete.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

TEST(DecodeUtf8, TakesTheShortestFormOfOneToFourBytes) {
  struct Case {
    const char* bytes;
    uint32_t code_point;
    size_t length;
  };
  // U+007F is the last character of one byte and U+0080 the first of two, and so on for each
  // length. C3 B6 gives 3 << 6 | 0x36, which is 0xF6.
  const Case kCases[] = {
      {"A", 0x41, 1},
      {"\x7f", 0x7F, 1},
      {"\xc2\x80", 0x80, 2},
      {"\xc3\xb6x", 0xF6, 2},  // only the first character
      {"\xdf\xbf", 0x7FF, 2},
      {"\xe0\xa0\x80", 0x800, 3},
      {"\xe2\x95\x90", 0x2550, 3},
      {"\xed\x9f\xbf", 0xD7FF, 3},  // just below the surrogates
      {"\xee\x80\x80", 0xE000, 3},  // just above them
      {"\xef\xbf\xbf", 0xFFFF, 3},
      {"\xf0\x90\x80\x80", 0x10000, 4},
      {"\xf3\xbf\xbf\xbf", 0xFFFFF, 4},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},
  };
  for (const Case& c : kCases) {
    Utf8Char got = decode_utf8(c.bytes);
    EXPECT_EQ(Utf8Status::kValid, got.status) << testing::PrintToString(c.bytes);
    EXPECT_EQ(c.code_point, got.code_point) << testing::PrintToString(c.bytes);
    EXPECT_EQ(c.length, got.length) << testing::PrintToString(c.bytes);
    std::string encoded;
    append_utf8(&encoded, c.code_point);
    EXPECT_EQ(std::string(c.bytes, c.length), encoded) << c.code_point;
  }
  // A NUL needs an explicit length: a view made from a C string would end before it and be empty.
  EXPECT_EQ(Utf8Status::kValid, decode_utf8(std::string(1, '\0')).status);
}

TEST(DecodeUtf8, RejectsWhatIsNotUtf8AndWaitsForWhatMayComplete) {
  // E0 80 is invalid although its third byte is absent: the second must be at least A0, and it is
  // tested before the end is reached.
  const char* const kInvalid[] = {
      "\x80",              // a continuation byte alone
      "\xbf",              //
      "\xc0\x80",          // overlong forms
      "\xc1\x95",          //
      "\xe0\x80\x80",      //
      "\xe0\x9f\xbf",      //
      "\xf0\x80\x80\x80",  //
      "\xf0\x8f\xbf\xbf",  //
      "\xed\xa0\x80",      // surrogates
      "\xed\xbf\xbf",      //
      "\xf4\x90\x80\x80",  // past U+10FFFF
      "\xf5\x80\x80\x80",  //
      "\xff",              //
      "\xc3(",             // a continuation byte missing
      "\xe2\x95(",         //
      "\xf0\x9f\x98(",     //
      "\xe0\x80",          // a start that can only end overlong
      "\xed\xa0",          // or as a surrogate
      "\xf4\x90",          // or too large
  };
  for (const char* bytes : kInvalid) {
    EXPECT_EQ(Utf8Status::kInvalid, decode_utf8(bytes).status) << testing::PrintToString(bytes);
  }
  // Each of these can still become a character: E0 alone has no second byte yet to rule it out.
  const char* const kIncomplete[] = {"", "\xc3", "\xe0", "\xe2\x95", "\xf0\x9f", "\xf4\x8f\xbf"};
  for (const char* bytes : kIncomplete) {
    EXPECT_EQ(Utf8Status::kIncomplete, decode_utf8(bytes).status) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace text
