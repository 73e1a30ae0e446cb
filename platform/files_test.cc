/*
 * Checks same-file comparison and link following on real files and symbolic links, each test in a
 * temporary directory of its own.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testing/temp_dir.h"

namespace platform {
namespace {

using testing_support::TempDir;

TEST(Files, SameFileIsTheSameInodeHoweverSpelt) {
  TempDir dir;
  dir.write("User.BBS", "u");
  dir.write("other", "o");
  // The target is relative, so it resolves from the directory that holds the link.
  ASSERT_EQ(0, symlink("User.BBS", dir.file("link").c_str()));
  EXPECT_TRUE(same_file(dir.file("User.BBS"), dir.path() + "/./User.BBS"));
  EXPECT_TRUE(same_file(dir.file("User.BBS"), dir.file("link")));
  EXPECT_FALSE(same_file(dir.file("User.BBS"), dir.file("other")));
  EXPECT_FALSE(same_file(dir.file("User.BBS"), dir.file("missing")));
}

TEST(Files, FollowLinksToTheirLastTargetEvenWhenItIsMissing) {
  TempDir dir;
  ASSERT_EQ(0, symlink("second", dir.file("first").c_str()));
  // Reached through the link above, so the chain takes two steps and ends at a name that is never
  // created here.
  ASSERT_EQ(0, symlink("sub/target", dir.file("second").c_str()));
  ASSERT_EQ(0, symlink("/abs/elsewhere", dir.file("absolute").c_str()));
  ASSERT_EQ(0, symlink("loop", dir.file("loop").c_str()));
  EXPECT_EQ(dir.file("sub/target"), follow_links(dir.file("first")));
  EXPECT_EQ("/abs/elsewhere", follow_links(dir.file("absolute")));
  EXPECT_EQ(dir.file("plain"), follow_links(dir.file("plain")));
  EXPECT_EQ(dir.file("loop"), follow_links(dir.file("loop")));  // gives up, as the kernel does
}

}  // namespace
}  // namespace platform
