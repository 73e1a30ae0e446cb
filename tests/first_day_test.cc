// What a new sysop meets on the first day, through the built programs, as
// cron runs them (no terminal on standard input): the first run without
// settings, the DOS defaults, a damaged settings file and a folder that
// refuses the save. Each row is a board, a run and the whole of its
// standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;

// Fixes two things for the tests: the working directory is the board's folder, so a bare name such
// as VESKAR.CFG resolves there, and the environment is bare.
RunResult run_in(const TempDir& dir, const std::string& program,
                 const std::vector<std::string>& args) {
  return testing_support::run_in(dir.path(), program, args, {.bare_environment = true});
}

void veskar_settings(const TempDir& dir, const std::vector<std::string>& args) {
  RunResult r = run_in(dir, BIN_VESKAR_SETTINGS, args);
  // ASSERT_EQ returns from this function only, so a failed setup is reported but the calling test
  // runs on.
  ASSERT_EQ(0, r.exit_code) << r.err;
}

// A copy of quorvine in `dir` with its settings block's `fields` set.
std::string quorvine_in(const TempDir& dir, const std::vector<std::string>& fields) {
  // The settings block lies inside the program file, so each board gets its own copy and the built
  // quorvine stays as it was.
  std::string copy = dir.file("quorvine");
  std::filesystem::copy_file(BIN_QUORVINE, copy);
  if (!fields.empty()) {
    std::vector<std::string> args = {copy};
    args.insert(args.end(), fields.begin(), fields.end());
    // EXPECT_EQ, because a fatal ASSERT_EQ needs a function that returns void and this one returns
    // the path.
    EXPECT_EQ(0, run_in(dir, BIN_SET_QUORVINE_BLOCK, args).exit_code);
  }
  return copy;
}

TEST(FirstDay, MessagesNameWhatToSet) {
  struct Case {
    const char* what;
    // A plain function pointer: the rows' lambdas capture nothing and so convert to it, and the
    // board comes in as the parameter.
    void (*make)(const TempDir& dir);
    std::vector<std::string> args;
    int exit_code;
    std::string err;
    // The default lets the veskar rows leave it out; the quorvine rows end in true.
    bool quorvine = false;
  };
  const char* const kNoFile =
      "veskar: VESKAR.CFG: No such file or directory; make the settings with "
      "\"veskar-settings --new\", or with \"veskar /SETUP\" on a terminal\n";
  const Case kCases[] = {
      {"no VESKAR.CFG: no form", [](const TempDir&) {}, {}, 1, kNoFile},
      {"no VESKAR.CFG, /ULIST: no form", [](const TempDir&) {}, {"/ULIST"}, 1, kNoFile},
      {"the DOS default of output_dir",
       [](const TempDir& dir) { veskar_settings(dir, {"--new"}); },
       {},
       1,
       "veskar: D:/Max/Misc/TODAY.BBS: No such file or directory\n"
       "veskar: D:\\Max\\Misc\\ is a DOS path; on Linux set output_dir with veskar-settings\n"},
      {"the DOS default of maximus_dir",
       [](const TempDir& dir) { veskar_settings(dir, {"--new", "output_dir=./"}); },
       {},
       1,
       "veskar: D:/Max/MAX.LOG: No such file or directory\n"
       "veskar: D:\\Max\\ is a DOS path; on Linux set maximus_dir with veskar-settings\n"},
      {"a Linux path is no DOS path",
       [](const TempDir& dir) {
         // output_dir is set too, because a run stops at the first file it can't open, and the row
         // above shows that MAX.LOG is reached once output_dir is usable.
         veskar_settings(dir, {"--new", "output_dir=./", "maximus_dir=/nowhere/max"});
       },
       {},
       1,
       "veskar: /nowhere/max/MAX.LOG: No such file or directory\n"},
      {"a record of zeros",
       [](const TempDir& dir) { dir.write("VESKAR.CFG", std::string(1796, '\0')); },
       {},
       1,
       "veskar: VESKAR.CFG: field log_file_name is empty; set it with veskar-settings; "
       "nothing written\n"},
      {"an empty user list name, with /ULIST",
       [](const TempDir& dir) {
         veskar_settings(dir, {"--new", "maximus_dir=", "output_dir=", "userlist_file_name="});
       },
       {"/ULIST"},
       1,
       "veskar: VESKAR.CFG: field userlist_file_name is empty; set it with veskar-settings; "
       "nothing written\n"},
      {"a control byte in a file name",
       [](const TempDir& dir) {
         // The hex escape ends at the dot, which is no hex digit, so the name is A, byte 1, then
         // .LOG. Places count from one, hence "place 2", and the message shows the byte as a
         // question mark.
         veskar_settings(dir, {"--new", "maximus_dir=", "output_dir=", "log_file_name=A\x01.LOG"});
       },
       {},
       1,
       "veskar: VESKAR.CFG: field log_file_name holds the control byte 1 at place 2 (A?.LOG); "
       "set it with veskar-settings; nothing written\n"},
      {"quorvine: the DOS default of user_file",
       [](const TempDir& dir) { quorvine_in(dir, {}); },
       {},
       1,
       "quorvine: D:\\OPUS\\USER.DAT: No such file or directory\n"
       "quorvine: D:\\OPUS\\USER.DAT is a DOS path; on Linux set user_file with "
       "set-quorvine-block or quorvine --install\n",
       true},
      {"quorvine: the DOS default of output_file",
       [](const TempDir& dir) {
         // An empty user file is enough to get past user_file, so the run goes on to the
         // output_file default.
         dir.write("USER.DAT", "");
         quorvine_in(dir, {"user_file=USER.DAT"});
       },
       {},
       1,
       "quorvine: D:\\OPUS\\MISC\\TOP10.BBS: No such file or directory\n"
       "quorvine: D:\\OPUS\\MISC\\TOP10.BBS is a DOS path; on Linux set output_file with "
       "set-quorvine-block or quorvine --install\n",
       true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make(dir);
    // Taken after make, so the settings file or program copy that the row put there counts as
    // already present.
    std::vector<std::string> before = dir.names();
    // quorvine runs from the copy that make left in this folder, since that copy holds the row's
    // settings.
    RunResult r = run_in(dir, c.quorvine ? dir.file("quorvine") : BIN_VESKAR, c.args);
    EXPECT_EQ(c.exit_code, r.exit_code);
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ(std::string::npos, r.out.find("Setup")) << "no form";
    // Compares file names, not their bytes.
    EXPECT_EQ(before, dir.names()) << "nothing written";
  }
}

// Random records name a field and show no control byte, whatever they hold.
TEST(FirstDay, ARandomSettingsFileNamesAField) {
  // The fixed seed gives the same 20 records on every run, so a failure can be repeated from its
  // index.
  std::mt19937 random(20);
  for (int i = 0; i < 20; ++i) {
    std::string record(1796, '\0');
    for (char& b : record) b = static_cast<char>(random() & 0xff);
    TempDir dir;
    dir.write("VESKAR.CFG", record);
    RunResult r = run_in(dir, BIN_VESKAR, {});
    EXPECT_EQ(1, r.exit_code) << i;
    // Position 0 means that the message starts with this text.
    EXPECT_EQ(0u, r.err.find("veskar: VESKAR.CFG: field ")) << r.err;
    // The first newline must be the last byte: for "ab\n", size 3, it is found at 2. With empty
    // output both sides would be npos, and the check above is the one that fails.
    EXPECT_EQ(r.err.size() - 1, r.err.find('\n')) << "one line: " << r.err;
    for (char b : r.err.substr(0, r.err.size() - 1)) {
      // Without the cast, bytes 128-255 would be negative where char is signed, and would count as
      // below 32.
      EXPECT_FALSE(static_cast<unsigned char>(b) < 32 || b == 127) << i << ": " << r.err;
    }
    EXPECT_EQ(record, dir.read("VESKAR.CFG"));
  }
}

// A folder the board's user may not write: the save of VESKAR.CFG names the
// folder, not the file, which may be written.
TEST(FirstDay, AReadOnlyFolderIsNamed) {
  // Changing owners and switching to user 65534 both need root.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  TempDir dir;
  std::filesystem::create_directories(dir.file("board/out"));
  dir.write("board/MAX.LOG", "");
  const std::string board = dir.file("board");
  veskar_settings(dir, {"-f", board + "/VESKAR.CFG", "--new", "maximus_dir=" + board + "/",
                        "output_dir=" + board + "/out/"});
  std::string program = dir.file("veskar");
  std::filesystem::copy_file(BIN_VESKAR, program);
  // The iterator yields what lies below the folder but not the folder itself, which gets its own
  // chown after the loop. lchown changes a symbolic link itself, not its target.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    ASSERT_EQ(0, lchown(e.path().c_str(), 65534, 65534));
  }
  ASSERT_EQ(0, chown(dir.path().c_str(), 65534, 65534));
  // Comes last, once the board is filled. Mode 0555 takes the write right from the owner too,
  // while board/out keeps its own mode and can still take the display files.
  ASSERT_EQ(0, chmod(board.c_str(), 0555));
  // Calls the support function directly because the run starts in the board folder, not in the
  // TempDir's root. Clearing the groups keeps root's supplementary groups from granting access.
  RunResult r = testing_support::run_in(
      board, "setpriv",
      {"--reuid", "65534", "--regid", "65534", "--clear-groups", program},
      {.bare_environment = true});
  EXPECT_EQ(5, r.exit_code);
  EXPECT_EQ("veskar: " + board +
                "/: Permission denied: no file can be written in this folder, and VESKAR.CFG is "
                "written anew there\nveskar: Runtime error 5 at save_settings.\n",
            r.err);
  // The checks above are EXPECTs, so this is reached even when they fail, and the folder is
  // writable again before the TempDir goes out of scope.
  chmod(board.c_str(), 0755);
}

}  // namespace
