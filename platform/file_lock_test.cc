#include "platform/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "platform/clock.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

// Gives `path` a new file by rename, as a save does, and returns its
// descriptor (open, for adopt()).
int replace_by_rename(const TempDir& dir, const std::string& name) {
  dir.write(name + ".new", "new");
  int fd = open(dir.file(name + ".new").c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(0, std::rename(dir.file(name + ".new").c_str(), dir.file(name).c_str()));
  return fd;
}

// Makes the file "f" in `dir` and locks it with `holder`.
void lock_new_file(const TempDir& dir, FileLock* holder) {
  dir.write("f", "old");
  ASSERT_TRUE(holder->acquire(dir.file("f"), 0).ok());
}

TEST(FileLock, ASecondLockWaitsItsTimeThenGivesUp) {
  TempDir dir;
  FileLock first;
  lock_new_file(dir, &first);
  FileLock second;
  int64_t start = monotonic_ms();
  IoStatus busy = second.acquire(dir.file("f"), 300);
  EXPECT_GE(monotonic_ms() - start, 300);
  EXPECT_EQ(kDosAccessDenied, busy.dos);
  EXPECT_EQ(std::string(kLockHeld), busy.text());
  EXPECT_FALSE(second.held());

  // Released, or ended with its owner: the next one gets it at once.
  FileLock moved = std::move(first);
  moved.release();
  EXPECT_TRUE(second.acquire(dir.file("f"), 0).ok());
}

TEST(FileLock, OnlyARegularFileIsLocked) {
  TempDir dir;
  ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0600));
  dir.write("d/.keep", "");
  struct Case {
    std::string path;
    int dos;
    const char* text;
  };
  const Case kCases[] = {
      {dir.file("fifo"), kDosAccessDenied, kNotARegularFile},  // opened without blocking
      {"/dev/null", kDosAccessDenied, kNotARegularFile},
      {dir.file("d"), kDosAccessDenied, nullptr},
      {dir.file("missing"), kDosFileNotFound, nullptr},
  };
  for (const Case& c : kCases) {
    FileLock lock;
    IoStatus status = lock.acquire(c.path, 1000);
    EXPECT_EQ(c.dos, status.dos) << c.path;
    if (c.text != nullptr) {
      EXPECT_EQ(c.text, status.text()) << c.path;
    }
    EXPECT_FALSE(lock.held()) << c.path;
  }
}

TEST(FileLock, AnAdoptedLockTravelsWithTheRename) {
  TempDir dir;
  FileLock old_lock;
  lock_new_file(dir, &old_lock);
  int fd = replace_by_rename(dir, "f");
  FileLock new_lock;
  ASSERT_TRUE(new_lock.adopt(fd).ok());
  close(fd);  // the lock keeps a descriptor of its own
  old_lock.release();
  FileLock other;
  EXPECT_EQ(std::string(kLockHeld), other.acquire(dir.file("f"), 100).text());
  new_lock.release();
  EXPECT_TRUE(other.acquire(dir.file("f"), 0).ok());
}

// A waiter that opened the old file moves on to the one that took its name.
TEST(FileLock, AWaiterLocksTheFileNowAtTheName) {
  TempDir dir;
  FileLock holder;
  lock_new_file(dir, &holder);
  FileLock waiter;
  IoStatus waited;
  std::thread t([&] { waited = waiter.acquire(dir.file("f"), 5000); });
  sleep_ms(100);  // the waiter has opened the old file by now
  int fd = replace_by_rename(dir, "f");
  close(fd);
  holder.release();
  t.join();
  ASSERT_TRUE(waited.ok());
  FileLock other;
  EXPECT_EQ(std::string(kLockHeld), other.acquire(dir.file("f"), 0).text())
      << "the waiter holds the new file, not the old one";
}

}  // namespace
}  // namespace platform
