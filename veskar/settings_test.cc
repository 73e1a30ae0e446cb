/*
 * Checks how the settings record is laid out and how SettingsFile replaces it on disk. The first
 * two tests work on bytes in memory, where text slot n starts at n * 256 and the log position at 7
 * * 256 = 1792. The others put a real file into a temporary directory, take it through open or
 * create, load and save, and compare what the directory holds afterwards with an image made by
 * pack_settings.
 */
#include "veskar/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "testing/in_child.h"
#include "testing/temp_dir.h"

namespace veskar {
namespace {

using testing_support::TempDir;

TEST(Settings, DefaultsRoundTripThroughTheRecord) {
  Settings d = default_settings();
  d.log_offset = -123456;
  SettingsRecord raw = pack_settings(d);
  // "Kelbo Urvind" has 12 characters, so they fill places 1 to 12 and place 13 is the first zero.
  EXPECT_EQ(12, raw[0]);
  EXPECT_EQ('K', raw[1]);
  EXPECT_EQ(0, raw[13]);    // zeros behind the text
  EXPECT_EQ(7, raw[512]);   // "D:\Max\" at 512
  EXPECT_EQ(12, raw[768]);  // the output directory comes before the log name
  EXPECT_EQ(7, raw[1024]);
  // -123456 is 0xFFFE1DC0 as a 32-bit two's complement number, so its lowest byte, 0xc0, comes
  // first and 0xff last.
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
  // Only the seven length bytes are cleared; the '#' bytes stay in every character place, so a
  // text that read past its length would show them.
  for (size_t at = 0; at < 7 * 256; at += 256) raw[at] = 0;
  raw[256] = 5;
  Settings s = unpack_settings(raw);
  EXPECT_EQ("#####", s.board_name);
  EXPECT_EQ("", s.sysop_name);
  // 255 is the largest length: the text takes places 1 to 255 and stops just before the next
  // slot's length byte at 256.
  raw[0] = 255;
  EXPECT_EQ(std::string(255, '#'), unpack_settings(raw).sysop_name);
}

std::string record_bytes(const Settings& s) {
  SettingsRecord raw = pack_settings(s);
  return std::string(reinterpret_cast<const char*>(raw.data()), raw.size());
}

ino_t inode_of(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_ino;
}

TEST(SettingsFile, ReplacesRecordZeroAndKeepsTheTailAndMode) {
  TempDir dir;
  std::string bytes = record_bytes(default_settings());
  dir.write("VESKAR.CFG", bytes + "tail bytes");
  chmod(dir.file("VESKAR.CFG").c_str(), 0640);
  ino_t before = inode_of(dir.file("VESKAR.CFG"));
  SettingsFile file;
  // The lower-case name must lead to the existing VESKAR.CFG, since the checks below read the
  // result under the capital name.
  ASSERT_TRUE(file.open(dir.file("veskar.cfg")).ok());
  Settings s;
  ASSERT_EQ(0, file.load(&s).dos);
  s.log_offset = 77;
  s.board_name = "Other";
  ASSERT_EQ(0, file.save(s).dos);
  file.close();
  std::string now = dir.read("VESKAR.CFG");
  ASSERT_EQ(bytes.size() + 10, now.size());
  EXPECT_EQ("tail bytes", now.substr(1796));
  // The board name is slot 1: its length byte is at 256 and its characters start at 257.
  EXPECT_EQ("Other", std::string(now, 257, 5));
  EXPECT_EQ(77, now[1792]);
  // A new file took the name: a reader of the old one never sees half a record.
  EXPECT_NE(before, inode_of(dir.file("VESKAR.CFG")));
  struct stat st {};
  stat(dir.file("VESKAR.CFG").c_str(), &st);
  EXPECT_EQ(0640u, st.st_mode & 07777);
}

TEST(SettingsFile, AFailedSaveLeavesTheOldRecordWhole) {
  TempDir dir;
  std::string bytes = record_bytes(default_settings());
  dir.write("VESKAR.CFG", bytes);
  // The limit holds for a whole process and its hard value is lowered too, so it is set in a
  // child. The child's exit code carries the DOS number of the save; 1 means that the preparation
  // failed.
  int status = testing_support::in_child([&] {
    // Writes beyond 1000 bytes fail: half of the new record would fit.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    SettingsFile file;
    Settings s;
    if (!file.open(dir.file("VESKAR.CFG")).ok() || file.load(&s).dos != 0) _exit(1);
    s.sysop_name = std::string(255, 'N');
    _exit(file.save(s).dos);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(101, WEXITSTATUS(status));
  EXPECT_TRUE(bytes == dir.read("VESKAR.CFG")) << "the old record is changed";
  EXPECT_EQ(1u, static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.path()),
                                                  std::filesystem::directory_iterator())))
      << "no temporary is left behind";
}

TEST(SettingsFile, ShortFileGivesError100AndStaysAsItWas) {
  TempDir dir;
  // An empty file and one a single byte short of the 1796-byte record: open takes both, and load
  // is what reports them.
  for (size_t size : {size_t{0}, size_t{1795}}) {
    dir.write("VESKAR.CFG", std::string(size, 'x'));
    SettingsFile file;
    ASSERT_TRUE(file.open(dir.file("VESKAR.CFG")).ok());
    Settings s;
    EXPECT_EQ(100, file.load(&s).dos) << size;
    EXPECT_EQ(size, dir.read("VESKAR.CFG").size());
  }
}

TEST(SettingsFile, CreateWritesNothingAndRefusesWhatItMayNotReplace) {
  TempDir dir;
  SettingsFile file;
  ASSERT_EQ(0, file.create(dir.file("VESKAR.CFG")).dos);
  EXPECT_FALSE(dir.exists("VESKAR.CFG")) << "nothing before the save";
  ASSERT_EQ(0, file.save(default_settings()).dos);
  EXPECT_EQ(record_bytes(default_settings()), dir.read("VESKAR.CFG"));

  ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0600));
  dir.write("ro", "kept");
  chmod(dir.file("ro").c_str(), 0444);
  dir.write("dir/.keep", "");
  for (const char* name : {"fifo", "ro", "dir"}) {
    // Each call closes the object first, so one SettingsFile can serve for all the refused names.
    EXPECT_EQ(5, file.create(dir.file(name)).dos) << name;
    EXPECT_EQ(5, file.open(dir.file(name)).dos) << name;
  }
  EXPECT_EQ("kept", dir.read("ro"));
}

}  // namespace
}  // namespace veskar
