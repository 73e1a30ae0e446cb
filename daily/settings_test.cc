/*
 * Checks the settings record's layout and the file that holds it: seven 256-byte slots, each a
 * length byte and then text, followed by a four-byte little-endian offset at 1792, 1796 bytes in
 * all. The record tests pack and unpack in memory, while the file tests open and load a file in a
 * temporary directory and compare what is left on disk.
 */
#include "daily/settings.h"

#include <gtest/gtest.h>

#include "platform/testing/temp_dir.h"

namespace daily {
namespace {

using testing_support::TempDir;

TEST(Settings, DefaultsRoundTripThroughTheRecord) {
  Settings d = default_settings();
  d.log_offset = -123456;
  SettingsRecord raw = pack_settings(d);
  EXPECT_EQ(12, raw[0]);
  EXPECT_EQ('K', raw[1]);
  EXPECT_EQ(0, raw[13]);    // zeros behind the text
  EXPECT_EQ(7, raw[512]);   // "D:\Max\" at 512
  EXPECT_EQ(12, raw[768]);  // the output directory comes before the log name
  EXPECT_EQ(7, raw[1024]);
  // -123456 is 0xFFFE1DC0, so the lowest byte, C0, comes first and FF last.
  EXPECT_EQ(0xc0, raw[1792]);  // -123456 little-endian
  EXPECT_EQ(0xff, raw[1795]);
  Settings back = unpack_settings(raw);
  EXPECT_EQ("Kelbo Urvind", back.sysop_name);
  EXPECT_EQ("Vardeloon System", back.board_name);
  EXPECT_EQ("D:\\Max\\", back.maximus_dir);
  EXPECT_EQ("D:\\Max\\Misc\\", back.output_dir);
  EXPECT_EQ("MAX.LOG", back.log_file_name);
  EXPECT_EQ("TODAY", back.callers_file_name);
  EXPECT_EQ("USERLIST", back.userlist_file_name);
  EXPECT_EQ(-123456, back.log_offset);
}

TEST(Settings, LengthByteRulesGarbageBehindIt) {
  SettingsRecord raw{};
  raw.fill('#');
  // Only the length bytes become zero; the '#' fill stays behind them, so text read past its
  // length would show.
  for (size_t at = 0; at < 7 * 256; at += 256) raw[at] = 0;
  raw[256] = 5;
  Settings s = unpack_settings(raw);
  EXPECT_EQ("#####", s.board_name);
  EXPECT_EQ("", s.sysop_name);
  raw[0] = 255;
  EXPECT_EQ(std::string(255, '#'), unpack_settings(raw).sysop_name);
}

TEST(SettingsFile, RewritesRecordZeroAndKeepsTheTail) {
  TempDir dir;
  Settings d = default_settings();
  SettingsRecord raw = pack_settings(d);
  std::string bytes(reinterpret_cast<const char*>(raw.data()), raw.size());
  dir.write("VESKAR.CFG", bytes + "tail bytes");
  SettingsFile file;
  // The lower-case name must find the upper-case file written above.
  ASSERT_EQ(0, file.open(dir.file("veskar.cfg")));
  Settings s;
  ASSERT_EQ(0, file.load(&s));
  s.log_offset = 77;
  s.board_name = "Other";
  ASSERT_EQ(0, file.save(s));
  EXPECT_EQ(0, file.close());
  std::string now = dir.read("VESKAR.CFG");
  ASSERT_EQ(bytes.size() + 10, now.size());
  EXPECT_EQ("tail bytes", now.substr(1796));
  // Slot 1 starts at 256 with its length byte, so its text begins at 257.
  EXPECT_EQ("Other", std::string(now, 257, 5));
  EXPECT_EQ(77, now[1792]);
}

TEST(SettingsFile, ShortFileGivesError100AndStaysAsItWas) {
  TempDir dir;
  // 1795 is one byte short of a whole record.
  for (size_t size : {0, 1795}) {
    dir.write("VESKAR.CFG", std::string(size, 'x'));
    SettingsFile file;
    ASSERT_EQ(0, file.open(dir.file("VESKAR.CFG")));
    Settings s;
    EXPECT_EQ(100, file.load(&s)) << size;
    EXPECT_EQ(size, dir.read("VESKAR.CFG").size());
  }
}

}  // namespace
}  // namespace daily
