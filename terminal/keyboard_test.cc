/*
 * The tests feed terminal byte strings to KeyDecoder and compare the PC keys that come out, then
 * check how CharReader splits keys into characters. The table tests go through the helper
 * `decode`, which feeds a string in one piece, flushes and drains a fresh decoder, so no state
 * passes from row to row. HoldsAPartialSequenceUntilItCompletes instead drives one decoder through
 * many feeds, where the order of feeding and draining matters. `show` turns key lists into text,
 * so a mismatch can be read in the test's output.
 */
#include "terminal/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/key_list.h"

namespace terminal {
namespace {

// An Up key prints as "(0,72)", and an empty list as "", which is what sequences that vanish are
// compared with.
std::string show(const std::vector<Key>& keys) {
  std::string s;
  for (Key k : keys) s += "(" + std::to_string(k.code) + "," + std::to_string(k.scan) + ")";
  return s;
}

// Decodes `bytes` fed at once, then gives up waiting for any held bytes.
std::vector<Key> decode(const std::string& bytes, bool utf8 = true) {
  KeyDecoder d(utf8);
  d.feed(bytes);
  // Without this a lone Esc or a sequence cut short would stay held, and the loop below would not
  // see its bytes as keys.
  d.flush_held();
  std::vector<Key> keys;
  Key k;
  while (d.next(&k)) keys.push_back(k);
  return keys;
}

TEST(KeyDecoder, DecodesTerminalSequencesIntoPcKeys) {
  struct Case {
    // The conversion to std::string in `decode` stops at the first zero byte, so a row cannot test
    // a NUL inside its input.
    const char* bytes;
    std::vector<Key> want;
  };
  // A hex escape takes in as many hex digits as follow it. A new row whose next character is 0-9
  // or a-f must split the literal there, or the bytes will differ from what is read.
  const Case kCases[] = {
      {"a", {char_key('a')}},
      {"\x7f", {char_key(8)}},
      {"\x08", {char_key(8)}},
      {"\r", {char_key(13)}},
      {"\n", {char_key(13)}},
      {"\r\n", {char_key(13)}},
      {"\r\r", {char_key(13), char_key(13)}},
      {"\x03", {char_key(3)}},
      {"\x1b[A", {extended_key(kUp)}},
      {"\x1b[B", {extended_key(kDown)}},
      {"\x1b[C", {extended_key(kRight)}},
      {"\x1b[D", {extended_key(kLeft)}},
      {"\x1bOA", {extended_key(kUp)}},
      {"\x1b[H", {extended_key(kHome)}},
      {"\x1b[F", {extended_key(kEnd)}},
      {"\x1bOH", {extended_key(kHome)}},
      {"\x1bOF", {extended_key(kEnd)}},
      {"\x1b[1~", {extended_key(kHome)}},
      {"\x1b[4~", {extended_key(kEnd)}},
      {"\x1b[7~", {extended_key(kHome)}},
      {"\x1b[8~", {extended_key(kEnd)}},
      {"\x1b[2~", {extended_key(kInsert)}},
      {"\x1b[3~", {extended_key(kDelete)}},
      {"\x1b[5~", {extended_key(kPageUp)}},
      {"\x1b[6~", {extended_key(kPageDown)}},
      {"\x1bOP", {extended_key(kF1)}},
      {"\x1bOS", {extended_key(kF4)}},
      {"\x1b[11~", {extended_key(kF1)}},
      {"\x1b[15~", {extended_key(kF5)}},
      {"\x1b[17~", {extended_key(kF6)}},
      {"\x1b[21~", {extended_key(kF10)}},
      {"\x1b[[A", {extended_key(kF1)}},
      {"\x1b[[E", {extended_key(kF5)}},
      {"\x1b[1;5D", {extended_key(kCtrlLeft)}},
      {"\x1b[1;5C", {extended_key(kCtrlRight)}},
      {"\x1b[1;5F", {extended_key(kCtrlEnd)}},
      {"\x1b[1;5H", {extended_key(kCtrlHome)}},
      {"\x1b[4;5~", {extended_key(kCtrlEnd)}},
      {"\x1b[5;5~", {extended_key(kCtrlPageUp)}},
      {"\x1b[6;5~", {extended_key(kCtrlPageDown)}},
      {"\x1bOd", {extended_key(kCtrlLeft)}},
      {"\x1bOc", {extended_key(kCtrlRight)}},
      {"\x1b[7^", {extended_key(kCtrlHome)}},
      {"\x1b[1;2C", {extended_key(kRight)}},  // Shift changes nothing
      {"\x1bOM", {char_key(13)}},
      // Sequences that mean no PC key vanish whole.
      {"\x1b[1;3C", {}},
      {"\x1b[200~", {}},
      {"\x1b[?1;2c", {}},
      {"\x1b[Z", {}},
      // A lone Esc, and Esc before a key that starts no sequence.
      {"\x1b", {char_key(27)}},
      {"\x1b\x1b", {char_key(27), char_key(27)}},
      {"\x1bx", {char_key(27), char_key('x')}},
      // Given up waiting halfway: what came stands for itself.
      {"\x1b[", {char_key(27), char_key('[')}},
      {"\x1b[1;", {char_key(27), char_key('['), char_key('1'), char_key(';')}},
      // A run of keys in one read.
      {"ab\x1b[Dc\r",
       {char_key('a'), char_key('b'), extended_key(kLeft), char_key('c'), char_key(13)}},
  };
  for (const Case& c : kCases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a failure. The rows have no
    // names, so the printed bytes tell which one failed.
    EXPECT_EQ(show(c.want), show(decode(c.bytes))) << testing::PrintToString(c.bytes);
  }
}

// C3 B6 carries the bits of U+00F6, which is 0x94 in code page 437; E2 95 90 is U+2550, which is
// 0xCD. The last check feeds the first pair again with UTF-8 off, and the two bytes stay two keys.
TEST(KeyDecoder, TurnsUtf8IntoCodePage437) {
  EXPECT_EQ(show({char_key(0x94)}), show(decode("\xC3\xB6")));              // ö
  EXPECT_EQ(show({char_key(0xCD)}), show(decode("\xE2\x95\x90")));          // ═
  EXPECT_EQ(show({}), show(decode("\xE2\x82\xAC")));                        // € has no byte
  EXPECT_EQ(show({char_key(0x94), char_key('x')}), show(decode("\x94x")));  // not UTF-8
  EXPECT_EQ(show({char_key(0xC3), char_key(0xB6)}), show(decode("\xC3\xB6", false)));
}

// These inputs have lead and continuation bytes in plausible places but break a UTF-8 rule. C1 95
// would give 1 * 64 + 21 = 85, the "U" that fits in one byte, and E0 81 95 spells the same value
// in three.
TEST(KeyDecoder, BytesThatAreNotUtf8ComeThroughOneByOne) {
  struct Case {
    const char* bytes;
    std::vector<Key> want;
  };
  const Case kCases[] = {
      {"\xC1\x95", {char_key(193), char_key(149)}},  // overlong "U"
      {"\xE0\x81\x95", {char_key(0xE0), char_key(0x81), char_key(0x95)}},
      {"\xED\xA0\x80", {char_key(0xED), char_key(0xA0), char_key(0x80)}},  // a surrogate
      // Past U+10FFFF.
      {"\xF4\x90\x80\x80", {char_key(0xF4), char_key(0x90), char_key(0x80), char_key(0x80)}},
      {"\xE2\x95x", {char_key(0xE2), char_key(0x95), char_key('x')}},  // cut short
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(show(c.want), show(decode(c.bytes))) << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, HoldsAPartialSequenceUntilItCompletes) {
  KeyDecoder d(true);
  Key k;
  d.feed("\x1b");
  // holding() needs an empty key queue as well as held bytes, so the steps below take each
  // finished key out before they check it again.
  EXPECT_TRUE(d.holding());
  EXPECT_FALSE(d.next(&k));
  d.feed("[1;");
  EXPECT_TRUE(d.holding());
  // The three feeds add up to ESC[1;5C, which has to decode as it would in one piece: Ctrl-Right,
  // scan code 116.
  d.feed("5C");
  ASSERT_TRUE(d.next(&k));
  EXPECT_EQ(extended_key(kCtrlRight), k);
  d.feed("\xE2\x95");  // half a UTF-8 character
  EXPECT_TRUE(d.holding());
  d.feed("\x90");
  ASSERT_TRUE(d.next(&k));
  EXPECT_EQ(char_key(0xCD), k);
  d.feed("\xE0\x80");  // a start no further byte can make UTF-8 is not held
  EXPECT_FALSE(d.holding());
  ASSERT_TRUE(d.next(&k));
  EXPECT_EQ(char_key(0xE0), k);
  ASSERT_TRUE(d.next(&k));
  EXPECT_EQ(char_key(0x80), k);
  // Enter comes at the CR, without waiting to see whether an LF follows. The decoder therefore has
  // to remember the CR into the next feed.
  d.feed("\r");
  ASSERT_TRUE(d.next(&k));
  d.feed("\n");  // the LF of a CR LF split over two reads
  EXPECT_FALSE(d.next(&k));
  EXPECT_FALSE(d.holding());
}

// The three keys F1, "a" and Up come out as five characters: 0, 59, "a", 0, 72. The plain "a" in
// between shows that a scan code is given once and then forgotten.
TEST(CharReader, GivesExtendedKeysAsZeroThenScanCode) {
  testing_support::KeyList keys("\x1bOPa\x1b[A");
  CharReader reader(keys);
  EXPECT_EQ(0, reader.read_char());
  EXPECT_EQ(59, reader.read_char());
  EXPECT_EQ('a', reader.read_char());
  EXPECT_EQ(0, reader.read_char());
  EXPECT_EQ(72, reader.read_char());
}

}  // namespace
}  // namespace terminal
