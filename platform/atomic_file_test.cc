#include "platform/atomic_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/process.h"
#include "testing/in_child.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::in_child;
using testing_support::TempDir;

size_t entries(const std::string& dir) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.exists() ? 1 : 0;
  return n;
}

struct stat stat_of(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

TEST(AtomicFile, ReplacesWithTheKeptModeAndLeavesNoTemporary) {
  TempDir dir;
  dir.write("prog", "old contents");
  ASSERT_TRUE(replace_file(dir.file("prog"), "new", KeptAttributes{0750}).ok());
  EXPECT_EQ("new", dir.read("prog"));
  EXPECT_EQ(0750u, stat_of(dir.file("prog")).st_mode & 07777);
  EXPECT_EQ(1u, entries(dir.path()));
}

TEST(AtomicFile, RootKeepsOwnerGroupAndSetIdBits) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand a file to another owner";
  TempDir dir;
  dir.write("prog", "old");
  ASSERT_EQ(0, chown(dir.file("prog").c_str(), 1234, 5678));
  KeptAttributes kept{04755, true, 1234, 5678};
  ASSERT_TRUE(replace_file(dir.file("prog"), "new", kept).ok());
  struct stat st = stat_of(dir.file("prog"));
  EXPECT_EQ(1234u, st.st_uid);
  EXPECT_EQ(5678u, st.st_gid);
  EXPECT_EQ(04755u, st.st_mode & 07777);
}

// A set-ID bit belongs to an owner or a group: where that cannot be kept
// (here a user who is not root), the new file does not get it.
TEST(AtomicFile, SetIdBitsNeverPassToAnotherOwnerOrGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  struct Case {
    uint32_t uid, gid;  // of the old file
    uint32_t mode;      // the new file's
  };
  const Case kCases[] = {
      {0, 0, 0755},         // root's: neither bit passes to user 1234
      {1234, 0, 04755},     // the user's own, another group: set-user-ID stays
      {1234, 5678, 06755},  // owner and group both the user's: both stay
  };
  for (const Case& c : kCases) {
    TempDir dir;
    dir.write("prog", "old");
    ASSERT_EQ(0, chmod(dir.path().c_str(), 0777));
    int status = in_child([&] {
      if (setgroups(0, nullptr) != 0 || setgid(5678) != 0 || setuid(1234) != 0) _exit(3);
      KeptAttributes kept{06755, true, c.uid, c.gid};
      _exit(replace_file(dir.file("prog"), "new", kept).ok() ? 0 : 4);
    });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(0, WEXITSTATUS(status));
    struct stat st = stat_of(dir.file("prog"));
    EXPECT_EQ(1234u, st.st_uid) << c.uid << ":" << c.gid;
    EXPECT_EQ(c.mode, st.st_mode & 07777) << c.uid << ":" << c.gid;
  }
}

TEST(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary) {
  TempDir dir;
  IoStatus missing = replace_file(dir.file("no/such/dir/file"), "x", KeptAttributes{0644});
  EXPECT_EQ(2, missing.dos);

  // A write past the file-size limit fails at commit: 101, old file kept.
  dir.write("list", "old");
  int status = in_child([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4, 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    IoStatus s = replace_file(dir.file("list"), "much more than four bytes", KeptAttributes{0644});
    _exit(s.dos);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(101, WEXITSTATUS(status));
  EXPECT_EQ("old", dir.read("list"));
  EXPECT_EQ(1u, entries(dir.path()));
}

TEST(AtomicFile, AbandonedOrDestroyedKeepsTheOldFile) {
  TempDir dir;
  dir.write("list", "old");
  {
    AtomicFile file;
    ASSERT_TRUE(file.start(dir.file("list"), KeptAttributes{0644}).ok());
    file.write("half");
  }
  EXPECT_EQ("old", dir.read("list"));
  EXPECT_EQ(1u, entries(dir.path()));
}

TEST(AtomicFile, ASignalBeforeCommitRemovesTheTemporary) {
  TempDir dir;
  dir.write("list", "old");
  int status = in_child([&] {
    start_program();
    AtomicFile file;
    if (!file.start(dir.file("list"), KeptAttributes{0644}).ok()) _exit(3);
    file.write("half a list");
    raise(SIGTERM);
    _exit(4);  // not reached: the program dies of the signal
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(SIGTERM, WTERMSIG(status));
  EXPECT_EQ("old", dir.read("list"));
  EXPECT_EQ(1u, entries(dir.path()));
}

}  // namespace
}  // namespace platform
