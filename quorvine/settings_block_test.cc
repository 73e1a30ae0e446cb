/*
 * Checks the byte layout of the settings block, which has to stay fixed because the block is
 * stored in and read back from the program file. The tests work on copies of the default block and
 * compare the accessors with the raw bytes, so an error made alike in reading and writing is still
 * caught.
 */
#include "quorvine/settings_block.h"

#include <gtest/gtest.h>

namespace quorvine {
namespace {

TEST(SettingsBlock, DefaultsStandAtTheirOffsets) {
  SettingsBlock b = default_settings_block();
  // A text's first byte is its length, here the 14 characters of the board name.
  EXPECT_EQ(14, b.bytes[0]);
  EXPECT_EQ("Vardeloon Opus", b.text(kBbsName));
  EXPECT_EQ("D:\\OPUS\\MISC\\EDTORIAL.BBS", b.text(kAppendFile));
  EXPECT_EQ(25, b.bytes[51]);
  EXPECT_EQ("D:\\OPUS\\USER.DAT", b.text(kUserFile));
  EXPECT_EQ(16, b.bytes[102]);
  EXPECT_EQ("D:\\OPUS\\MISC\\TOP10.BBS", b.text(kOutputFile));
  EXPECT_EQ(22, b.bytes[153]);
  EXPECT_EQ("Kelbo Urvind", b.text(kExcludedUser));
  EXPECT_EQ(12, b.bytes[204]);
  const struct {
    const Setting& setting;
    size_t offset;
    int16_t value;
  } kColours[] = {
      {kColourHeader, 241, 15},        {kColourUnderline, 243, 12}, {kColourBox, 245, 3},
      {kColourTitles, 247, 27},        {kColourTopCaller, 249, 10}, {kColourTopUploader, 251, 10},
      {kColourTopDownloader, 253, 12}, {kColourOthers, 255, 7},     {kColourTotals, 257, 9},
      {kColourFinalPrompt, 259, 14}};
  for (const auto& c : kColours) {
    EXPECT_EQ(c.offset, c.setting.offset) << c.setting.name;
    EXPECT_EQ(c.value, b.number(c.setting)) << c.offset;
    // All default colours are below 256, so the low byte equals the number and the high byte is 0.
    EXPECT_EQ(c.value, b.bytes[c.offset]) << c.offset;
    EXPECT_EQ(0, b.bytes[c.offset + 1]) << c.offset;
  }
}

// Holds only while the block in the test program itself has not been patched.
TEST(SettingsBlock, TheStoredBlockHoldsTheDefaultsInThisBuild) {
  EXPECT_EQ(default_settings_block().bytes, stored_settings_block().bytes);
}

TEST(SettingsBlock, TextsFollowTheirLengthByte) {
  SettingsBlock b = default_settings_block();
  b.bytes[kBbsName.offset] = 5;  // the rest of "Vardeloon Opus" stays behind it
  EXPECT_EQ("Varde", b.text(kBbsName));
  b.bytes[kExcludedUser.offset] = 200;  // above the capacity
  // The length byte is capped on reading: 200 counts as this setting's capacity of 36.
  EXPECT_EQ(36u, b.text(kExcludedUser).size());

  b.set_text(kBbsName, std::string(60, 'x'));
  EXPECT_EQ(std::string(50, 'x'), b.text(kBbsName));
  b.set_text(kUserFile, "");
  EXPECT_EQ("", b.text(kUserFile));
  EXPECT_EQ('D', b.bytes[kUserFile.offset + 1]);  // bytes beyond the length stay
}

TEST(SettingsBlock, NumbersAreSigned16BitLittleEndian) {
  SettingsBlock b = default_settings_block();
  b.set_number(kColourBox, -1);
  EXPECT_EQ(0xFF, b.bytes[kColourBox.offset]);
  EXPECT_EQ(0xFF, b.bytes[kColourBox.offset + 1]);
  EXPECT_EQ(-1, b.number(kColourBox));
  // 271 is 0x010F: attribute sees only the low byte, 15, while number reads both.
  b.set_number(kColourBox, 271);
  EXPECT_EQ(15, b.attribute(kColourBox));
  EXPECT_EQ(271, b.number(kColourBox));
  // The header colour lies just before the box colour and must be unchanged.
  EXPECT_EQ(15, b.number(kColourHeader));
}

// Each setting round-trips through its own bytes and touches no other.
TEST(SettingsBlock, EachSettingKeepsToItsBytes) {
  for (const Setting& s : kSettings) {
    SettingsBlock b = default_settings_block();
    const SettingsBlock before = b;
    size_t size = 2;
    if (s.kind == SettingKind::kText) {
      // A text at full capacity reaches the setting's last byte, so a write one byte too long
      // would show in the comparison below.
      std::string full(s.capacity, '#');
      b.set_text(s, full);
      EXPECT_EQ(full, b.text(s)) << s.name;
      size = 1 + s.capacity;
    } else {
      b.set_number(s, -12345);
      EXPECT_EQ(-12345, b.number(s)) << s.name;
    }
    for (size_t i = 0; i < kBlockSize; ++i) {
      if (i < s.offset || i >= s.offset + size) {
        EXPECT_EQ(before.bytes[i], b.bytes[i]) << s.name;
      }
    }
  }
}

}  // namespace
}  // namespace quorvine
