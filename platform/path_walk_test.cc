#include "platform/path_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "testing/in_child.h"
#include "testing/temp_dir.h"

namespace {

constexpr uid_t kUser = 65534;

// Returns a new folder whose every folder up to / is root's alone, or ""
// when the build tree lies in no such place.
std::string root_only_folder() {
  std::string base = BINARY_DIR;
  for (std::filesystem::path p = base;; p = p.parent_path()) {
    struct stat st;
    if (stat(p.c_str(), &st) != 0 || st.st_uid != 0 || (st.st_mode & 022) != 0) return "";
    if (p == p.parent_path()) break;
  }
  std::string made = base + "/path_walk.XXXXXX";
  return mkdtemp(made.data()) != nullptr ? made : "";
}

void make_folder(const std::string& path, uid_t owner, mode_t mode) {
  std::filesystem::create_directories(path);
  ASSERT_EQ(0, chown(path.c_str(), owner, owner)) << path;
  ASSERT_EQ(0, chmod(path.c_str(), mode)) << path;
}

void make_link(const std::string& target, const std::string& link, uid_t owner) {
  std::filesystem::create_symlink(target, link);
  ASSERT_EQ(0, lchown(link.c_str(), owner, owner)) << link;
}

// The rule as root, one case a row: where the link lies (its folder and the
// folder above that) and who owns it. The folder above is root's 0755
// unless said.
TEST(PathWalk, RootFollowsOnlyItsOwnLinksOrLinksInFoldersOfRootsAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  std::string base = root_only_folder();
  if (base.empty()) GTEST_SKIP() << "the build tree lies in a folder that others may write";
  struct Case {
    const char* what;
    uid_t above_owner;
    uid_t folder_owner;
    mode_t folder_mode;
    uid_t link_owner;
    bool followed;
  };
  const Case kCases[] = {
      {"another's link, root's folder", 0, 0, 0755, kUser, true},
      {"root's link, another's folder", 0, kUser, 0755, 0, true},
      {"another's link, another's folder", 0, kUser, 0755, kUser, false},
      {"another's link, root's sticky folder for all", 0, 0, 01777, kUser, false},
      {"another's link, root's folder its group writes", 0, 0, 0775, kUser, false},
      {"another's link, root's folder in another's", kUser, 0, 0755, kUser, false},
  };
  int row = 0;
  for (const Case& c : kCases) {
    std::string above = base + "/" + std::to_string(row++);
    make_folder(above, c.above_owner, 0755);
    make_folder(above + "/folder", c.folder_owner, c.folder_mode);
    testing_support::write_file(base + "/target", "root's\n");
    make_link(base + "/target", above + "/folder/link", c.link_owner);
    std::string link = above + "/folder/link";
    if (c.followed) {
      platform::FileInfo info;
      EXPECT_TRUE(platform::file_info(link, &info).ok()) << c.what;
      EXPECT_EQ(7, info.size) << c.what;
    } else {
      platform::FileInfo info;
      platform::IoStatus status = platform::file_info(link, &info);
      EXPECT_EQ(platform::kDosAccessDenied, status.dos) << c.what;
      std::string want = link + ": symbolic link " + link + " refused: it belongs to user 65534";
      EXPECT_TRUE(status.link_refusal.starts_with(want)) << c.what << ": " << status.link_refusal;
    }
  }
  std::filesystem::remove_all(base);
}

// Links met on the way count as much as the last one: a folder of the path
// that is another's link, and a link that root's own link leads to.
TEST(PathWalk, EveryLinkOnTheWayIsJudged) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  testing_support::TempDir dir;
  chmod(dir.path().c_str(), 0755);
  dir.write("real/file", "x");
  chmod(dir.file("real").c_str(), 0755);
  chmod(dir.file("real/file").c_str(), 0644);
  make_folder(dir.file("theirs"), kUser, 0755);
  make_link(dir.file("real"), dir.file("theirs/folder"), kUser);
  make_link(dir.file("theirs/folder"), dir.file("mine"), 0);
  for (const std::string& path : {dir.file("theirs/folder/file"), dir.file("mine/file")}) {
    std::string bytes;
    platform::IoStatus status = platform::read_whole_file(path, &bytes);
    EXPECT_NE(std::string::npos,
              status.link_refusal.find("link " + dir.file("theirs/folder") + " refused"))
        << path << ": " << status.link_refusal;
    EXPECT_EQ("", bytes) << path;
  }
  // Run as that user, the same links lead where they always did.
  int status = testing_support::in_child([&] {
    if (setresgid(kUser, kUser, kUser) != 0 || setresuid(kUser, kUser, kUser) != 0) _exit(2);
    std::string bytes;
    bool read = platform::read_whole_file(dir.file("mine/file"), &bytes).ok();
    _exit(read && bytes == "x" ? 0 : 3);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
