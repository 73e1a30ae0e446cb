/*
 * Checks how a user record turns from 180 bytes into fields and back, and how records are read
 * from a file by number. The records are built by hand at fixed offsets, so the layout is stated
 * here apart from the packing code it checks. The reading tests put such records in a scratch
 * directory and learn each outcome by taking the code from a latch, which also empties the latch.
 * One UserRecord is passed from read to read, so its old content shows whether a failed read left
 * it alone.
 */
#include "veskar/user_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "testing/temp_dir.h"
#include "veskar/io_latch.h"

namespace veskar {
namespace {

using testing_support::TempDir;

// Returns one 180-byte user record.
std::string user_bytes(std::string_view name, std::string_view location, int16_t calls,
                       std::string_view date) {
  // The zeros end each copied text, so a text has to be shorter than its field: 36 bytes for name
  // and location, 20 for the date. The texts are copied whole, so the caller must see to that.
  std::string raw(kUserRecordSize, '\0');
  std::memcpy(raw.data(), name.data(), name.size());
  std::memcpy(raw.data() + 36, location.data(), location.size());
  // Low byte first: -2 is stored as FE FF.
  raw[128] = static_cast<char>(calls & 0xff);
  raw[129] = static_cast<char>((calls >> 8) & 0xff);
  std::memcpy(raw.data() + 142, date.data(), date.size());
  // Each item byte holds its own offset, so a field read from the wrong place shows: bytes 72 and
  // 73 are 0x48 and 0x49 and give the word 0x4948.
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
  EXPECT_EQ(2, latch.take());
  EXPECT_EQ(0, latch.take());
}

TEST(UserRecord, UnpacksFieldsAtTheirZeroByte) {
  // The literal becomes a string_view that stops at its first zero byte, so only "Oslo" arrives
  // here; the next line puts in all 12 bytes by giving their length.
  std::string raw = user_bytes("Ann Lee", "Oslo\0garbage", -2, "05-Jan-26");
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
  unpack_user_record(reinterpret_cast<const unsigned char*>(raw.data()), &r);
  EXPECT_EQ(std::string(35, 'n'), r.name);
  EXPECT_EQ("", r.location);
}

TEST(UserRecord, PacksTheLayoutItUnpacks) {
  // The hand-made layout comes back byte for byte.
  const std::string raw = user_bytes("Ann Lee", "Oslo", -2, "05-Jan-26");
  UserRecord r;
  unpack_user_record(reinterpret_cast<const unsigned char*>(raw.data()), &r);
  EXPECT_EQ(raw, user_record_bytes(r));

  // Packed and unpacked again: texts cut to their capacity, numbers whole.
  UserRecord full;
  full.name = std::string(40, 'n');
  full.location = std::string(35, 'l');
  // 16 characters for a field that holds 15 and a zero byte, so one is lost.
  full.text_112 = "sixteen chars!!!";
  full.last_call_date = "31 Dec 99";
  full.call_count = -32768;
  full.items.fill(0xFFFF);
  // The last word before the date field and the first one after it are set, so a date packed at a
  // wrong offset would spoil a neighbour.
  full.words_130[5] = 0x8001;
  full.words_162[0] = 1;
  full.byte_174 = 0xFF;
  full.byte_175 = 1;
  full.word_176 = 0xFFFE;
  full.word_178 = 0x1234;
  UserRecord cut = full;
  cut.name.resize(35);
  cut.text_112.resize(15);
  const struct {
    const char* what;
    UserRecord record;
    UserRecord want;
  } kCases[] = {
      {"empty", UserRecord{}, UserRecord{}},
      {"every field set, long texts cut", full, cut},
      {"cut ones stay as they are", cut, cut},
  };
  for (const auto& c : kCases) {
    std::string bytes = user_record_bytes(c.record);
    ASSERT_EQ(kUserRecordSize, bytes.size());
    UserRecord back;
    unpack_user_record(reinterpret_cast<const unsigned char*>(bytes.data()), &back);
    EXPECT_EQ(c.want, back) << c.what;
    EXPECT_EQ(bytes, user_record_bytes(back)) << c.what;
    // Every byte is written: nothing of what stood there before is left.
    std::string dirty(kUserRecordSize, 'x');
    pack_user_record(c.record, reinterpret_cast<unsigned char*>(dirty.data()));
    EXPECT_EQ(bytes, dirty) << c.what;
  }
}

TEST(UserRecord, ReadCountsWholeRecordsAndLatchesFailures) {
  TempDir dir;
  std::string file;
  for (int i = 1; i <= 10; ++i) file += user_bytes("User " + std::to_string(i), "Here", 0, "");
  // 1900 bytes hold 10 whole records; an eleventh would need 1980.
  dir.write("User.BBS", file + std::string(100, 'z'));  // an incomplete record is not one
  std::string name = dir.file("User.BBS");

  UserRecord r;
  IoLatch latch;
  read_user_record(name, &r, 10, &latch);
  EXPECT_EQ(0, latch.take());
  EXPECT_EQ("User 10", r.name);
  // Record 1 is read last so that the failing reads below have a known content to leave alone.
  read_user_record(name, &r, 1, &latch);
  EXPECT_EQ(0, latch.take());
  EXPECT_EQ("User 1", r.name);

  for (uint16_t n : {uint16_t{0}, uint16_t{11}}) {
    read_user_record(name, &r, n, &latch);
    EXPECT_EQ(kNoSuchRecord, latch.take()) << n;
    EXPECT_EQ("User 1", r.name) << "left as it was";
  }
  read_user_record(dir.file("missing.BBS"), &r, 1, &latch);
  EXPECT_EQ(2, latch.take());
  EXPECT_EQ(0, latch.take());
  EXPECT_EQ("User 1", r.name);
  // DOS names: case and backslashes do not matter.
  read_user_record(dir.path() + "\\user.bbs", &r, 2, &latch);
  EXPECT_EQ(0, latch.take());
  EXPECT_EQ("User 2", r.name);
}

// The callers list opens the user file once and reads a record a call: what
// the board appends meanwhile is found, and the open's failure is every read's.
TEST(UserFile, OpenedOnceForEveryRead) {
  TempDir dir;
  dir.write("User.BBS", user_bytes("A Much Longer Caller Name", "Far Away", 4, "") +
                            user_bytes("Bo", "Lund", 3, ""));
  UserFile file;
  ASSERT_EQ(0, file.open(dir.path() + "\\USER.BBS").dos);
  UserRecord r;
  IoLatch latch;
  file.read(&r, 1, &latch);
  file.read(&r, 2, &latch);
  EXPECT_EQ(0, latch.take());
  EXPECT_EQ("Bo", r.name) << "nothing of the longer name before it is left";
  EXPECT_EQ("Lund", r.location);
  file.read(&r, 3, &latch);
  EXPECT_EQ(kNoSuchRecord, latch.take());
  EXPECT_EQ("Bo", r.name) << "left as it was";

  // Three records and 7 bytes are 547 in all, where a fourth record would need 720.
  dir.write("User.BBS", user_bytes("A", "", 1, "") + user_bytes("B", "", 2, "") +
                            user_bytes("Cy New", "Here", 1, "") + "partial");
  file.read(&r, 3, &latch);
  EXPECT_EQ(0, latch.take());
  EXPECT_EQ("Cy New", r.name) << "a record added after the open is read";
  file.read(&r, 4, &latch);
  EXPECT_EQ(kNoSuchRecord, latch.take()) << "an incomplete record is none";

  UserFile missing;
  EXPECT_EQ(2, missing.open(dir.file("missing.BBS")).dos);
  // Number 0 gives 220 in an open file; here the open's code 2 comes first, and a later read gives
  // it again.
  for (uint16_t n : {uint16_t{1}, uint16_t{0}, uint16_t{1}}) {
    missing.read(&r, n, &latch);
    EXPECT_EQ(2, latch.take()) << n;
  }
  EXPECT_EQ("Cy New", r.name);
}

}  // namespace
}  // namespace veskar
