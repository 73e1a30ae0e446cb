/*
 * Checks the error latch, the unpacking of user records, reading them from a file by number, the
 * console sequences and the dated notice. user_bytes builds raw records that the tests unpack
 * directly or join into a temporary User.BBS. The file test uses one UserRecord throughout, so a
 * failed read must show the name left by the last good one, and it takes the latch after each
 * read.
 */
#include "daily/bbs_unit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/testing/temp_dir.h"

namespace daily {
namespace {

using testing_support::TempDir;

// Returns one 180-byte user record.
std::string user_bytes(std::string_view name, std::string_view location, int16_t calls,
                       std::string_view date) {
  // The zero fill ends each field shorter than its width; the copies below check no length, so
  // arguments must fit their fields.
  std::string raw(kUserRecordSize, '\0');
  std::memcpy(raw.data(), name.data(), name.size());
  std::memcpy(raw.data() + 36, location.data(), location.size());
  raw[128] = static_cast<char>(calls & 0xff);
  raw[129] = static_cast<char>((calls >> 8) & 0xff);
  std::memcpy(raw.data() + 142, date.data(), date.size());
  // Bytes 72 to 111 each hold their own offset, so a word read from the wrong place shows in its
  // value.
  for (size_t i = 72; i < 112; ++i) raw[i] = static_cast<char>(i);
  raw[174] = '\x7f';
  raw[178] = '\x12';
  raw[179] = '\x34';
  return raw;
}

TEST(IoLatch, KeepsTheFirstFailureUntilTaken) {
  IoLatch latch;
  EXPECT_EQ(0, latch.take());
  latch.note(0);
  latch.note(2);
  latch.note(5);
  // Code 0 latched nothing and 5 came after 2, so 2 is what remains; taking it empties the latch.
  EXPECT_EQ(2, latch.take());
  EXPECT_EQ(0, latch.take());
}

TEST(UserRecord, UnpacksFieldsAtTheirZeroByte) {
  std::string raw = user_bytes("Ann Lee", "Oslo\0garbage", -2, "05-Jan-26");
  // A string_view made from the literal stops at its zero byte, so the 12 bytes, zero included,
  // are put in here with an explicit length.
  raw.replace(36, 12, std::string("Oslo\0garbage", 12));
  UserRecord r;
  unpack_user_record(reinterpret_cast<const unsigned char*>(raw.data()), &r);
  EXPECT_EQ("Ann Lee", r.name);
  EXPECT_EQ("Oslo", r.location);
  EXPECT_EQ(-2, r.call_count);
  EXPECT_EQ("05-Jan-26", r.last_call_date);
  EXPECT_EQ(0x4948, r.items[0]);  // bytes 72, 73
  EXPECT_EQ(0x7f, r.byte_174);
  EXPECT_EQ(0x3412, r.word_178);

  // 35 characters and a zero fit whole; a field with no zero byte is empty.
  std::string full(36, 'n');
  full[35] = '\0';
  raw.replace(0, 36, full);
  raw.replace(36, 36, std::string(36, 'x'));
  // r still holds "Oslo" from the first unpacking, so an empty location proves the field was
  // overwritten.
  unpack_user_record(reinterpret_cast<const unsigned char*>(raw.data()), &r);
  EXPECT_EQ(std::string(35, 'n'), r.name);
  EXPECT_EQ("", r.location);
}

TEST(UserRecord, ReadCountsWholeRecordsAndLatchesFailures) {
  TempDir dir;
  std::string file;
  for (int i = 1; i <= 10; ++i) file += user_bytes("User " + std::to_string(i), "Here", 0, "");
  // Ten records of 180 bytes and 100 more make 1900 bytes, which still count as 10 records.
  dir.write("User.BBS", file + std::string(100, 'z'));  // an incomplete record is not one
  std::string name = dir.file("User.BBS");

  UserRecord r;
  read_user_record(name, &r, 10);
  EXPECT_EQ(0, take_io_error());
  EXPECT_EQ("User 10", r.name);
  read_user_record(name, &r, 1);
  EXPECT_EQ(0, take_io_error());
  EXPECT_EQ("User 1", r.name);

  // These are the numbers just outside the valid range of 1 to 10.
  for (uint16_t n : {uint16_t{0}, uint16_t{11}}) {
    read_user_record(name, &r, n);
    EXPECT_EQ(kNoSuchRecord, take_io_error()) << n;
    EXPECT_EQ("User 1", r.name) << "left as it was";
  }
  read_user_record(dir.file("missing.BBS"), &r, 1);
  // 2 is the DOS code for a file not found.
  EXPECT_EQ(2, take_io_error());
  EXPECT_EQ(0, take_io_error());
  EXPECT_EQ("User 1", r.name);
  // DOS names: case and backslashes do not matter.
  read_user_record(dir.path() + "\\user.bbs", &r, 2);
  EXPECT_EQ(0, take_io_error());
  EXPECT_EQ("User 2", r.name);
}

TEST(BbsUnit, ConsoleSequences) {
  EXPECT_EQ("\x1b[7;1f", cursor_to(1, 7));
  EXPECT_EQ("\x1b[25;80f", cursor_to(80, 25));
  EXPECT_EQ("\x1b[H\x1b[2J", clear_screen());
}

TEST(BbsUnit, NoticeOnlyOnItsReleaseDay) {
  std::tm day{};
  day.tm_year = 88;
  day.tm_mon = 3;
  day.tm_mday = 4;
  std::string notice = start_notice(day);
  EXPECT_NE(std::string::npos, notice.find("1.03"));
  EXPECT_NE(std::string::npos, notice.find("Opus-CBCS 1.0x"));
  EXPECT_NE(std::string::npos, notice.find("14"));
  EXPECT_NE(std::string::npos, notice.find("\n\nThanks to every sysop who runs this unit.\n\n"));
  day.tm_mday = 5;
  EXPECT_EQ("", start_notice(day));
  // With the day put back, only the year differs, so the year check is tested alone.
  day.tm_mday = 4;
  day.tm_year = 89;
  EXPECT_EQ("", start_notice(day));
}

}  // namespace
}  // namespace daily
