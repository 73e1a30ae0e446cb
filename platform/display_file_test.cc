#include "platform/display_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/dos_error.h"
#include "platform/file_writer.h"
#include "platform/testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

int count_entries(const std::string& dir);

TEST(DisplayFile, ReplacesTheOldFileAndKeepsItsMode) {
  TempDir dir;
  dir.write("Misc/TODAY.BBS", "old");
  chmod(dir.file("Misc/TODAY.BBS").c_str(), 0640);
  DisplayFile file;
  ASSERT_TRUE(file.create(dir.path() + "\\misc\\today.bbs").ok());
  file.write("new ");
  file.write("list");
  ASSERT_TRUE(file.commit().ok());
  EXPECT_EQ("new list", dir.read("Misc/TODAY.BBS"));
  struct stat st;
  ASSERT_EQ(0, stat(dir.file("Misc/TODAY.BBS").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
  EXPECT_EQ(1, count_entries(dir.file("Misc")));  // no temporary left
}

TEST(DisplayFile, AbandonedOrUncommittedLeavesTheOldFile) {
  TempDir dir;
  dir.write("list.bbs", "old");
  {
    DisplayFile file;
    ASSERT_TRUE(file.create(dir.file("list.bbs")).ok());
    file.write("half");
  }
  EXPECT_EQ("old", dir.read("list.bbs"));
  EXPECT_EQ(1, count_entries(dir.path()));
}

TEST(DisplayFile, CreateFailures) {
  TempDir dir;
  dir.write("ro.bbs", "keep");
  chmod(dir.file("ro.bbs").c_str(), 0444);
  mkdir(dir.file("adir").c_str(), 0755);
  struct Case {
    std::string name;
    int err;
  };
  const Case kCases[] = {
      {dir.file("missing/list.bbs"), ENOENT},
      {dir.file("ro.bbs"), EACCES},  // read-only even for root
      {dir.file("adir"), EISDIR},
  };
  for (const Case& c : kCases) {
    DisplayFile file;
    IoStatus status = file.create(c.name);
    EXPECT_FALSE(status.ok()) << c.name;
    EXPECT_EQ(c.err, status.error) << c.name;
  }
  EXPECT_EQ("keep", dir.read("ro.bbs"));
}

TEST(FileWriter, FullDiskIsWriteFault) {
  int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  FileWriter out(fd);
  out.write("some bytes");
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(ENOSPC, out.error());
  EXPECT_EQ(101, dos_error_from_errno(out.error(), IoKind::kWrite));
  close(fd);
}

int count_entries(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++n;
  }
  return n;
}

}  // namespace
}  // namespace platform
