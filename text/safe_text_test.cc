#include "text/safe_text.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

struct Case {
  std::string text;
  Charset charset;
  bool utf8;
  const char* shown;
};

TEST(SafeText, NoControlPassesAndSafeTextStaysAsItIs) {
  constexpr Charset kCp437 = Charset::kCp437;
  constexpr Charset kSystem = Charset::kSystem;
  // clang-format off
  const Case kCases[] = {
      // Text without an unsafe byte: unchanged (code page 437 on UTF-8 as its glyphs).
      {"Misc/TODAY.BBS", kSystem, true, "Misc/TODAY.BBS"},
      {"\xc3\x85rslista.bbs", kSystem, true, "\xc3\x85rslista.bbs"},  // a UTF-8 name
      {"\xc5rslista.bbs", kSystem, false, "\xc5rslista.bbs"},          // a Latin-1 one
      {"Ann", kCp437, false, "Ann"},
      // Code page 437 off UTF-8: ASCII look-alikes, so no byte 128-255 reaches the console.
      {"Caf\x82 \xc4\xb3\xda\xb2 \xa0\xff\xe3", kCp437, false, "Cafe -|+# a ?"},
      {"Caf\x82 \xc4", kCp437, true, "Caf\xc3\xa9 \xe2\x94\x80"},
      // Every C0 control, DEL and C1 control, as bytes or as UTF-8 characters.
      {"\x1b]0;t\x07|\x7f|\t", kSystem, true, "?]0;t?|?|?"},
      {"\x1b]0;t\x07|\x7f|\x9d|\xa0", kSystem, false, "?]0;t?|?|?|\xa0"},
      {"\xc2\x9d" "52;c\xc2\x9c|\xc2\x80|\xc2\xa0", kSystem, true, "?52;c?|?|\xc2\xa0"},
      // A byte that begins no UTF-8 character is not let through to combine with the next.
      {"\xc2|\x9b" "6n|\xe2\x80|\xed\xa0\x80", kSystem, true, "?|?6n|??|???"},
      {"\x1b[6n\x9b" "c\x7f", kCp437, false, "?[6ncc?"},
      {"\x1b\x01\x7f\x9b", kCp437, true, "\xe2\x86\x90\xe2\x98\xba\xe2\x8c\x82\xc2\xa2"},
      {std::string("a\0b", 3), kCp437, false, "a b"},
  };
  // clang-format on
  for (const Case& c : kCases) {
    EXPECT_EQ(c.shown, safe_text(c.text, c.charset, c.utf8))
        << "'" << c.text << "' utf8=" << c.utf8 << " cp437=" << (c.charset == kCp437);
  }
}

}  // namespace
}  // namespace text
