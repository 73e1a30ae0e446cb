/*
 * Runs DisplayFile against real files in a temporary directory: create, write, commit, then a look
 * at the content, mode, owner and number of entries left. The entry counts show that neither a
 * commit, an abandoned file nor a refused name leaves a temporary behind. Some cases depend on the
 * user: the owner test is skipped and the device case left out unless root runs them. The last
 * test checks the FileWriter error path by itself.
 */
#include "platform/display_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/file_writer.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

int count_entries(const std::string& dir);

TEST(DisplayFile, ReplacesTheOldFileAndKeepsItsMode) {
  TempDir dir;
  dir.write("Misc/TODAY.BBS", "old");
  chmod(dir.file("Misc/TODAY.BBS").c_str(), 0640);
  DisplayFile file;
  // Backslashes and lower case on purpose: the name has to resolve to Misc/TODAY.BBS, or a second
  // file would appear and the count below would be 2.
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
    // The file goes out of scope without commit(), so its destructor has to drop the half-written
    // temporary; the count after the block would be 2 if it stayed.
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
    // The errno is compared rather than the DOS number, since it tells a directory (EISDIR) from a
    // read-only file (EACCES).
    EXPECT_EQ(c.err, status.error) << c.name;
  }
  EXPECT_EQ("keep", dir.read("ro.bbs"));
}

// Only a regular file, or a name not yet there, is ever replaced.
TEST(DisplayFile, DevicesAndFifosAreRefusedAndStayWhatTheyAre) {
  TempDir dir;
  ASSERT_EQ(0, mkfifo(dir.file("fifo.bbs").c_str(), 0600));
  std::vector<std::string> names = {dir.file("fifo.bbs")};
  // Making a device node needs root and can fail even then, as in a container; the loop then runs
  // with the FIFO alone.
  if (geteuid() == 0 && mknod(dir.file("null.bbs").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    names.push_back(dir.file("null.bbs"));
  }
  for (const std::string& name : names) {
    DisplayFile file;
    IoStatus status = file.create(name);
    // 5 is kDosAccessDenied. The refusal comes from the platform's own check, so text() gives its
    // reason and not a system message.
    EXPECT_EQ(5, status.dos) << name;
    EXPECT_EQ("Not a regular file", status.text()) << name;
    struct stat st;
    // lstat and not open: opening a FIFO for reading would block until a writer came.
    ASSERT_EQ(0, lstat(name.c_str(), &st));
    EXPECT_FALSE(S_ISREG(st.st_mode)) << name;
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(count_entries(dir.path())));
}

TEST(DisplayFile, LinksLiveOrDanglingLeadToTheFileWritten) {
  TempDir dir;
  dir.write("board/today.bbs", "old");
  ASSERT_EQ(0, symlink("board/today.bbs", dir.file("live.bbs").c_str()));
  // A relative target counts from the link's own directory. board/ exists already through
  // today.bbs, so only the file itself is missing and create() can start it there.
  ASSERT_EQ(0, symlink("board/new.bbs", dir.file("dangling.bbs").c_str()));
  for (const char* name : {"live.bbs", "dangling.bbs"}) {
    DisplayFile file;
    ASSERT_TRUE(file.create(dir.file(name)).ok()) << name;
    file.write(name);
    ASSERT_TRUE(file.commit().ok()) << name;
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report the regular file behind it.
    ASSERT_EQ(0, lstat(dir.file(name).c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << name << " stays a link";
  }
  EXPECT_EQ("live.bbs", dir.read("board/today.bbs"));
  EXPECT_EQ("dangling.bbs", dir.read("board/new.bbs"));
}

TEST(DisplayFile, RootKeepsTheBoardsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  TempDir dir;
  dir.write("today.bbs", "old");
  // Plain numbers, which need no account on the system. They differ from root's own ids, so a new
  // file left with its creator's owner would fail the checks below.
  ASSERT_EQ(0, chown(dir.file("today.bbs").c_str(), 1234, 5678));
  ASSERT_EQ(0, chmod(dir.file("today.bbs").c_str(), 0600));
  DisplayFile file;
  ASSERT_TRUE(file.create(dir.file("today.bbs")).ok());
  file.write("new");
  ASSERT_TRUE(file.commit().ok());
  struct stat st;
  ASSERT_EQ(0, stat(dir.file("today.bbs").c_str(), &st));
  EXPECT_EQ(1234u, st.st_uid);
  EXPECT_EQ(5678u, st.st_gid);
  EXPECT_EQ(0600u, st.st_mode & 07777);
}

// The temporary's name must fit a directory entry whatever the file's name.
TEST(DisplayFile, NamesUpToTheLongestAreWritten) {
  TempDir dir;
  // 255 bytes is the longest entry name Linux file systems commonly take, so a temporary named by
  // adding a suffix to the full name would not fit.
  for (size_t length : {248u, 249u, 255u}) {
    std::string name(length, 'n');
    DisplayFile file;
    ASSERT_TRUE(file.create(dir.file(name)).ok()) << length;
    file.write("list");
    ASSERT_TRUE(file.commit().ok()) << length;
    EXPECT_EQ("list", dir.read(name)) << length;
  }
  // The three names differ in length, so three entries mean one file for each and no temporary.
  EXPECT_EQ(3, count_entries(dir.path()));
}

TEST(FileWriter, FullDiskIsWriteFault) {
  // Linux's /dev/full takes an open for writing and fails each write with ENOSPC, which stands in
  // for a full disk.
  int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  FileWriter out(fd);
  out.write("some bytes");
  // The few bytes wait in the writer's buffer, so the failure shows at flush().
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
