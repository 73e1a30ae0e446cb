/*
 * Checks that RecordFile moves whole records, 4 bytes each here, and gives a DOS error number for
 * each failure, 0 for success. Each test works in its own temporary directory. Within a test the
 * order of calls counts, because one RecordFile carries its open file and current record from step
 * to step.
 */
#include "platform/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

TEST(RecordFile, ReadsWritesAndCountsWholeRecords) {
  TempDir dir;
  dir.write("R.DAT", "aaaabbbbcc");
  RecordFile f(4);
  // The file was made as R.DAT, so a name is found in another letter case.
  ASSERT_EQ(0, f.open(dir.file("r.dat"), RecordFile::Mode::kReadWrite).dos);
  int64_t n = -1;
  EXPECT_EQ(0, f.size(&n).dos);
  // Ten bytes at 4 a record make two whole records; the trailing cc is not counted.
  EXPECT_EQ(2, n);
  char rec[4];
  EXPECT_EQ(0, f.seek(1).dos);
  EXPECT_EQ(0, f.read(rec).dos);
  EXPECT_EQ("bbbb", std::string(rec, 4));
  EXPECT_EQ(100, f.read(rec).dos) << "the file ends inside record 2";
  EXPECT_EQ(0, f.seek(0).dos);
  EXPECT_EQ(0, f.write("XYZW").dos);
  EXPECT_EQ(0, f.write("1234").dos);
  // Each write moves on one record, so this one starts at byte 8, replaces cc and lengthens the
  // file from 10 to 12 bytes.
  EXPECT_EQ(0, f.write("5678").dos);
  EXPECT_EQ(0, f.close().dos);
  EXPECT_EQ("XYZW12345678", dir.read("R.DAT"));
  EXPECT_EQ(103, f.close().dos);
  EXPECT_EQ(103, f.read(rec).dos);
}

TEST(RecordFile, ReadAtTellsAWholeRecordFromTheFileEnd) {
  TempDir dir;
  dir.write("R.DAT", "aaaabbbbcc");
  RecordFile f(4);
  char rec[4];
  bool whole = true;
  EXPECT_EQ(103, f.read_at(0, rec, &whole).dos);
  ASSERT_EQ(0, f.open(dir.file("R.DAT"), RecordFile::Mode::kRead).dos);
  EXPECT_EQ(0, f.read_at(1, rec, &whole).dos);
  EXPECT_TRUE(whole);
  EXPECT_EQ("bbbb", std::string(rec, 4));
  EXPECT_EQ(0, f.read(rec).dos) << "the current record stays where it was";
  EXPECT_EQ("aaaa", std::string(rec, 4));
  for (int64_t index : {2, 3}) {  // the incomplete last record, and one past the end
    // Where read gives 100, read_at succeeds and tells the file end through whole alone; a
    // negative index is still an error.
    EXPECT_EQ(0, f.read_at(index, rec, &whole).dos) << index;
    EXPECT_FALSE(whole) << index;
  }
  EXPECT_EQ(100, f.read_at(-1, rec, &whole).dos);
}

TEST(RecordFile, OpenAndCreateGiveDosErrors) {
  TempDir dir;
  dir.write("RO.DAT", "data");
  chmod(dir.file("RO.DAT").c_str(), 0444);
  dir.write("sub/x", "");
  RecordFile f(4);
  // 2 stands for a missing file in an existing directory, 3 for a missing directory.
  EXPECT_EQ(2, f.open(dir.file("none.dat"), RecordFile::Mode::kRead).dos);
  EXPECT_EQ(3, f.open(dir.file("nowhere/none.dat"), RecordFile::Mode::kRead).dos);
  EXPECT_EQ(3, f.create(dir.file("nowhere/new.dat")).dos);
  EXPECT_EQ(5, f.open(dir.file("RO.DAT"), RecordFile::Mode::kReadWrite).dos);
  EXPECT_EQ(0, f.open(dir.file("RO.DAT"), RecordFile::Mode::kRead).dos);
  EXPECT_EQ(5, f.create(dir.file("RO.DAT")).dos);
  // A refused create must leave the old contents uncut.
  EXPECT_EQ("data", dir.read("RO.DAT"));
  EXPECT_EQ(5, f.open(dir.file("sub"), RecordFile::Mode::kRead).dos);
  EXPECT_EQ(0, f.create(dir.file("NEW.DAT")).dos);
  EXPECT_EQ(0, f.write("abcd").dos);
  EXPECT_EQ(0, f.create(dir.file("new.dat")).dos);  // cut to length 0, same file
  EXPECT_EQ(0, f.close().dos);
  EXPECT_EQ("", dir.read("NEW.DAT"));
}

// A FIFO or device is no record file: refused at once, never waited on.
TEST(RecordFile, DevicesAndFifosAreRefusedWithoutWaiting) {
  TempDir dir;
  // Nothing holds the other end of this FIFO, so a plain blocking open for reading would hang the
  // test.
  ASSERT_EQ(0, mkfifo(dir.file("User.BBS").c_str(), 0600));
  RecordFile f(4);
  for (RecordFile::Mode mode : {RecordFile::Mode::kRead, RecordFile::Mode::kReadWrite}) {
    IoStatus opened = f.open(dir.file("User.BBS"), mode);
    EXPECT_EQ(5, opened.dos);
    EXPECT_EQ("Not a regular file", opened.text());
  }
  EXPECT_EQ(5, f.create(dir.file("User.BBS")).dos);
  EXPECT_EQ(5, f.open("/dev/zero", RecordFile::Mode::kRead).dos);
  EXPECT_FALSE(f.is_open());
}

}  // namespace
}  // namespace platform
