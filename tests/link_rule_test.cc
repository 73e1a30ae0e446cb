// Root's nightly batch in folders that the board's user can write: a link
// that user plants at a display path or an input path is refused (exit 1,
// the reason on standard error, nothing written, the file it names
// untouched), while root's own links and every link of a run as the board's
// user work. A set-user-ID quorvine reads and writes only what its caller
// may, and its install form refuses to run so. Needs root; skipped else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tests/board_fixture.h"

namespace {

using board_tests::ProgramBoard;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

// The board's user of these tests.
constexpr uid_t kUser = 65534;
constexpr char kUserIds[] = "65534";
constexpr char kRefused[] = "refused: it belongs to user 65534";

#define REQUIRE_ROOT() \
  if (geteuid() != 0) GTEST_SKIP() << "needs root"

// Gives `path` and everything below it to the board's user.
void give_to_user(const std::string& path) {
  EXPECT_EQ(0, lchown(path.c_str(), kUser, kUser));
  for (const auto& e : std::filesystem::recursive_directory_iterator(path)) {
    EXPECT_EQ(0, lchown(e.path().c_str(), kUser, kUser));
  }
}

// Moves the board's file `name` into `dir`'s folder "hidden" (root's
// alone: 0700) and puts a link to it, owned by `owner`, in its place.
// Returns the path of the file the link names.
std::string hide_behind_link(const TempDir& dir, const std::string& name, uid_t owner) {
  std::string hidden = dir.file("hidden");
  mkdir(hidden.c_str(), 0700);
  std::string target = hidden + "/" + std::filesystem::path(name).filename().string();
  std::filesystem::rename(dir.file(name), target);
  chmod(target.c_str(), 0600);
  std::filesystem::create_symlink(target, dir.file(name));
  EXPECT_EQ(0, lchown(dir.file(name).c_str(), owner, owner));
  return target;
}

// A copy of the program beside the board, which the board's user may run.
std::string program_for(const ProgramBoard& board, const TempDir& dir) {
  std::string from = board.program(dir);
  if (from.rfind(dir.path(), 0) == 0 || from.find("/bin/") != std::string::npos) return from;
  std::string to = dir.file("prog");
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  chmod(to.c_str(), 0755);
  return to;
}

// Runs `program` in `dir` at the boards' clock, as root or as the board's user.
RunResult run_in(const TempDir& dir, const std::string& program, std::vector<std::string> args,
                 bool as_user, const std::string& input = "") {
  RunOptions o;
  o.cwd = dir.path();
  o.input = input;
  o.env = testing_support::faketime_env(board_tests::kNow);
  if (!as_user) return testing_support::run_program(program, args, o);
  // The clock is set once the user's rights are taken: libfaketime's shared
  // state, made by root, would not be the user's.
  std::vector<std::string> head = {"--reuid", kUserIds,         "--regid",
                                   kUserIds,  "--clear-groups", "env"};
  head.insert(head.end(), o.env.begin(), o.env.end());
  head.push_back(program);
  args.insert(args.begin(), head.begin(), head.end());
  o.env.clear();
  return testing_support::run_program("setpriv", args, o);
}

struct LinkedFile {
  const ProgramBoard& board;
  const char* name;
};

std::vector<LinkedFile> linked_files() {
  return {
      {board_tests::callers_board(), "Misc/recent.mec"},
      {board_tests::callers_board(), "max.log"},
      {board_tests::veskar_board(), "Misc/TODAY.BBS"},
      {board_tests::veskar_board(), "Misc/USERLIST.BBS"},
      {board_tests::veskar_board(), "MAX.LOG"},
      {board_tests::veskar_board(), "User.BBS"},
      {board_tests::veskar_board(), "VESKAR.CFG"},
      {board_tests::quorvine_board(), "Misc/TOP10.BBS"},
      {board_tests::quorvine_board(), "USER.DAT"},
  };
}

// A board folder the board's user owns, with `name` a link to a file of
// root's: as root the link is refused when the user made it, and works
// when root did; as the board's user (link, file and folder the user's) it
// works as ever.
TEST(LinkRule, EachProgramRefusesALinkOfTheBoardsUserAtADisplayOrInputPath) {
  REQUIRE_ROOT();
  struct Way {
    const char* what;
    uid_t link_owner;
    bool as_user;
    bool refused;
  };
  const Way kWays[] = {
      {"the user's link, root runs", kUser, false, true},
      {"root's link, root runs", 0, false, false},
      {"the user's link, the user runs", kUser, true, false},
  };
  for (const LinkedFile& f : linked_files()) {
    for (const Way& way : kWays) {
      TempDir dir;
      chmod(dir.path().c_str(), 0755);
      f.board.make(dir);
      std::string program = program_for(f.board, dir);
      give_to_user(dir.path() + "/Misc");
      EXPECT_EQ(0, lchown(dir.path().c_str(), kUser, kUser));
      std::string target = hide_behind_link(dir, f.name, way.link_owner);
      if (way.as_user) give_to_user(dir.path());
      std::vector<std::string> before_names = board_tests::names_below(dir.path());
      std::vector<std::string> before;
      for (const std::string& name : f.board.files) before.push_back(dir.read(name));
      std::string target_before = testing_support::read_file(target);

      RunResult r = run_in(dir, program, f.board.args, way.as_user, f.board.input);
      std::string what = std::string(f.board.name) + " " + f.name + ", " + way.what;
      if (!way.refused) {
        EXPECT_EQ(0, r.exit_code) << what << ": " << r.err;
        continue;
      }
      EXPECT_EQ(1, r.exit_code) << what << ": " << r.err;
      EXPECT_NE(std::string::npos, r.err.find(std::string(f.name) + ": symbolic link "))
          << what << ": " << r.err;
      EXPECT_NE(std::string::npos, r.err.find(kRefused)) << what << ": " << r.err;
      EXPECT_NE(std::string::npos, r.err.find("run the batch as the board's user")) << what;
      EXPECT_EQ(target_before, testing_support::read_file(target)) << what;
      EXPECT_EQ(before_names, board_tests::names_below(dir.path())) << what;
      for (size_t i = 0; i < f.board.files.size(); ++i) {
        EXPECT_EQ(before[i], dir.read(f.board.files[i])) << what << ": " << f.board.files[i];
      }
    }
  }
}

// bbsview --html as root: an output folder that the board's user swapped
// for a link, and an input that is the user's link to a file of root's.
TEST(LinkRule, BbsviewRefusesTheUsersLinkAsOutputFolderAndAsInput) {
  REQUIRE_ROOT();
  struct Case {
    const char* what;
    uid_t link_owner;
    bool link_is_output;
    bool refused;
  };
  const Case kCases[] = {
      {"output folder, the user's link", kUser, true, true},
      {"output folder, root's link", 0, true, false},
      {"input, the user's link", kUser, false, true},
      {"input, root's link", 0, false, false},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    dir.write("Misc/TODAY.BBS", "Today's callers\r\n");
    dir.write("root/web/index.html", "root's own page\n");
    chmod(dir.file("root").c_str(), 0700);
    dir.write("root/TODAY.BBS", "root's secret\r\n");
    std::filesystem::create_directories(dir.file("web"));
    give_to_user(dir.file("web"));
    give_to_user(dir.file("Misc"));
    std::string link = c.link_is_output ? "web/pages" : "Misc/TODAY.BBS";
    std::filesystem::remove(dir.file(link));
    std::filesystem::create_symlink(dir.file(c.link_is_output ? "root/web" : "root/TODAY.BBS"),
                                    dir.file(link));
    EXPECT_EQ(0, lchown(dir.file(link).c_str(), c.link_owner, c.link_owner));
    std::vector<std::string> before = board_tests::names_below(dir.path());

    RunResult r = run_in(dir, BIN_BBSVIEW, {"--html", "Misc/TODAY.BBS", "-o", "web/pages"}, false);
    if (!c.refused) {
      EXPECT_EQ(0, r.exit_code) << c.what << ": " << r.err;
      continue;
    }
    EXPECT_EQ(1, r.exit_code) << c.what << ": " << r.err;
    EXPECT_NE(std::string::npos, r.err.find(link + ": symbolic link ")) << c.what << r.err;
    EXPECT_NE(std::string::npos, r.err.find(kRefused)) << c.what << ": " << r.err;
    EXPECT_EQ("root's own page\n", dir.read("root/web/index.html")) << c.what;
    // The input's page is not made; the output folder may be, empty.
    std::vector<std::string> after = board_tests::names_below(dir.path());
    std::erase(after, "web/pages");
    EXPECT_EQ(before, after) << c.what;
  }
}

// A tool run as root neither reads nor writes through the user's link:
// each tells the refusal as its one line on standard error, exit code 1.
TEST(LinkRule, ToolsRefuseTheUsersLink) {
  REQUIRE_ROOT();
  struct Case {
    const char* program;
    const char* name;  // as the line starts with it
    std::vector<std::string> args;
  };
  const Case kCases[] = {
      {BIN_MAKE_MAXIMUS_USERS, "make-maximus-users", {"--force", "Max/USER.BBS", "3"}},
      {BIN_MAKE_OPUS_USERS, "make-opus-users", {"--force", "Max/USER.BBS", "3"}},
      {BIN_MAKE_SAMPLE_BOARD, "make-sample-board", {"--force", "--log", "Max/USER.BBS"}},
      {BIN_VESKAR_SETTINGS, "veskar-settings", {"-f", "Max/USER.BBS"}},
      {BIN_VESKAR_SETTINGS, "veskar-settings", {"--new", "--force", "-f", "Max/USER.BBS"}},
      {BIN_SET_QUORVINE_BLOCK, "set-quorvine-block", {"Max/USER.BBS"}},
      {BIN_READ_PASS, "read-pass", {"Max/USER.BBS"}},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    dir.write("root/USER.BBS", "root's own\r\n");
    std::filesystem::create_directories(dir.file("Max"));
    std::filesystem::create_symlink(dir.file("root/USER.BBS"), dir.file("Max/USER.BBS"));
    give_to_user(dir.file("Max"));
    RunResult r = run_in(dir, c.program, c.args, false);
    std::string what = std::string(c.name) + " " + c.args.front();
    EXPECT_EQ(1, r.exit_code) << what << ": " << r.err;
    EXPECT_EQ(0u, r.err.find(std::string(c.name) + ": Max/USER.BBS: symbolic link "))
        << what << r.err;
    EXPECT_NE(std::string::npos, r.err.find(kRefused)) << what << ": " << r.err;
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << what << ": " << r.err;
    EXPECT_EQ("root's own\r\n", dir.read("root/USER.BBS")) << what;
  }
}

// A set-user-ID root copy of quorvine, run by the board's user in the
// user's folder, whose user_file and output_file are the user's links to
// files of root's: it gives up root's rights before it opens anything.
TEST(LinkRule, SetUserIdQuorvineReadsAndWritesOnlyWhatItsCallerMay) {
  REQUIRE_ROOT();
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  board_tests::quorvine_board().make(dir);
  std::string program = dir.file("quorvine");
  std::filesystem::copy_file(board_tests::quorvine_board().program(dir), program);
  EXPECT_EQ(0, chown(program.c_str(), 0, 0));
  chmod(program.c_str(), 04755);
  std::string program_bytes = testing_support::read_file(program);
  give_to_user(dir.file("Misc"));
  EXPECT_EQ(0, lchown(dir.path().c_str(), kUser, kUser));
  EXPECT_EQ(0, lchown(dir.file("USER.DAT").c_str(), kUser, kUser));

  // Its own user file and report: as the user may.
  RunResult plain = run_in(dir, program, {}, true);
  EXPECT_EQ(0, plain.exit_code) << plain.err;
  EXPECT_NE("old report\r\n", dir.read("Misc/TOP10.BBS"));

  std::string users = hide_behind_link(dir, "USER.DAT", kUser);
  std::string report = hide_behind_link(dir, "Misc/TOP10.BBS", kUser);
  std::string report_before = testing_support::read_file(report);
  RunResult linked = run_in(dir, program, {}, true);
  EXPECT_EQ(1, linked.exit_code) << linked.err;
  EXPECT_NE(std::string::npos, linked.out.find("Unable to Open User file")) << linked.out;
  EXPECT_EQ(std::string::npos, linked.out.find("Ann Lee")) << linked.out;
  EXPECT_EQ(report_before, testing_support::read_file(report));

  // The install form, which saves into the program file, is not offered.
  RunResult install = run_in(dir, program, {"install"}, true);
  EXPECT_EQ(1, install.exit_code) << install.err;
  EXPECT_NE(std::string::npos, install.err.find("install refused: started set-user-ID"))
      << install.err;
  EXPECT_EQ(program_bytes, testing_support::read_file(program));
}

}  // namespace
