// The suite as a sysop installs it: `cmake --install` of this build into a
// scratch DESTDIR, then the installed programs, tools and nightly batch run
// from there on sample boards and do what the built ones do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tests/board_fixture.h"

namespace {

using board_tests::names_below;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

constexpr char kPrefix[] = "/opt/boardtools";

// Installs this build below `stage` with DESTDIR, the prefix kPrefix.
// `component` "Unspecified" (every file of the suite) keeps the install from
// writing the build's install_manifest.txt, which `make uninstall` reads.
RunResult install(const TempDir& stage, const std::string& component = "") {
  std::vector<std::string> args = {"--install", BINARY_DIR, "--prefix", kPrefix};
  if (!component.empty()) args.insert(args.end(), {"--component", component});
  return testing_support::run_in(stage.path(), CMAKE_COMMAND, args,
                                 {.env = {"DESTDIR=" + stage.path()}});
}

std::string installed(const TempDir& stage, const std::string& name) {
  return stage.path() + kPrefix + "/" + name;
}

bool executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) == 0111;
}

// Puts the build's install_manifest.txt back as it was when the test ends.
class KeptManifest {
 public:
  KeptManifest() : path_(std::string(BINARY_DIR) + "/install_manifest.txt") {
    had_ = std::filesystem::exists(path_);
    if (had_) bytes_ = read_file(path_);
  }
  ~KeptManifest() {
    if (had_) {
      testing_support::write_file(path_, bytes_);
    } else {
      std::filesystem::remove(path_);
    }
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool had_ = false;
  std::string bytes_;
};

// Returns the lines of `text`.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

// Returns every file below `dir` (relative names, sorted), no directories.
std::vector<std::string> files_below(const std::string& dir) {
  std::vector<std::string> files;
  for (const std::string& name : names_below(dir)) {
    if (!std::filesystem::is_directory(dir + "/" + name)) files.push_back(name);
  }
  return files;
}

TEST(Install, PutsEachFileInItsPlaceAndUninstallTakesThemAway) {
  TempDir stage;
  std::string manifest;
  {
    KeptManifest kept;
    RunResult r = install(stage);
    ASSERT_EQ(0, r.exit_code) << r.out << r.err;
    manifest = read_file(kept.path());
  }

  for (const char* program : {"callers", "veskar", "quorvine", "make-sample-board",
                              "make-maximus-users", "make-opus-users", "set-quorvine-block",
                              "boardtools-nightly"}) {
    EXPECT_TRUE(executable(installed(stage, std::string("bin/") + program))) << program;
  }
  // Every installed command has its man page and its bash completion.
  for (const std::string& command : files_below(installed(stage, "bin"))) {
    EXPECT_TRUE(std::filesystem::is_regular_file(
        installed(stage, "share/man/man1/" + command + ".1")))
        << command;
    EXPECT_TRUE(std::filesystem::is_regular_file(
        installed(stage, "share/bash-completion/completions/" + command)))
        << command;
  }
  for (const char* name :
       {"share/man/man1/callers.1", "share/man/man1/veskar.1", "share/man/man1/quorvine.1",
        "share/doc/boardtools/README.md", "share/doc/boardtools/examples/callers.ctl",
        "share/doc/boardtools/contrib/crontab.example",
        "share/doc/boardtools/contrib/boardtools-nightly.service",
        "share/doc/boardtools/contrib/boardtools-nightly.timer", "share/doc/boardtools/LICENSE",
        "share/doc/boardtools/NEWS", "share/doc/boardtools/docs/veskar-today.png",
        "lib/systemd/system/boardtools-nightly.service",
        "lib/systemd/system/boardtools-nightly.timer"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(installed(stage, name))) << name;
  }
  EXPECT_EQ(read_file(std::string(SOURCE_DIR) + "/man/veskar.1"),
            read_file(installed(stage, "share/man/man1/veskar.1")));

  // No test helper is installed, and the manifest lists every installed
  // file under its name below the prefix.
  std::vector<std::string> files = files_below(stage.path());
  for (const std::string& file : files) {
    for (const char* helper : {"test", "screen_demo", "fault_inject", "slow_sync"}) {
      EXPECT_EQ(std::string::npos, file.find(helper)) << file;
    }
  }
  std::vector<std::string> listed;
  for (const std::string& line : lines_of(manifest)) listed.push_back(line.substr(1));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(files, listed);

  // make uninstall's script, on a copy of that manifest.
  TempDir work;
  work.write("install_manifest.txt", manifest);
  RunResult r = testing_support::run_in(
      work.path(), CMAKE_COMMAND,
      {"-DMANIFEST=" + work.file("install_manifest.txt"), "-DDOC_DIR=share/doc/boardtools", "-P",
       std::string(SOURCE_DIR) + "/cmake/uninstall.cmake"},
      {.env = {"DESTDIR=" + stage.path()}});
  ASSERT_EQ(0, r.exit_code) << r.out << r.err;
  EXPECT_EQ(std::vector<std::string>{}, files_below(stage.path()));
  EXPECT_FALSE(std::filesystem::exists(installed(stage, "share/doc/boardtools")));
}

// What a run on a board leaves: its exit code, standard error and every
// file of the board with its bytes.
struct Outcome {
  int exit_code;
  std::string err;
  std::vector<std::pair<std::string, std::string>> files;
};

Outcome run_on_board(void (*make)(const TempDir&), const std::string& program,
                     const std::vector<std::string>& args) {
  TempDir board;
  make(board);
  RunResult r =
      testing_support::run_in(board.path(), program, args, {.faketime = board_tests::kNow});
  Outcome outcome{r.exit_code, r.err, {}};
  for (const std::string& file : files_below(board.path())) {
    outcome.files.emplace_back(file, board.read(file));
  }
  return outcome;
}

void expect_same(const Outcome& built, const Outcome& from_install) {
  EXPECT_EQ(0, built.exit_code) << built.err;
  EXPECT_EQ(built.exit_code, from_install.exit_code);
  EXPECT_EQ(built.err, from_install.err);
  EXPECT_EQ(built.files, from_install.files);
}

// A copy of the installed quorvine whose block names the fixture board's
// files, set by the installed set-quorvine-block.
std::string installed_quorvine_for_board(const TempDir& stage, const TempDir& dir) {
  std::string copy = dir.file("quorvine");
  std::filesystem::copy_file(installed(stage, "bin/quorvine"), copy);
  RunResult set = testing_support::run_program(
      installed(stage, "bin/set-quorvine-block"),
      {copy, "user_file=USER.DAT", "output_file=Misc\\TOP10.BBS", "append_file="}, {});
  EXPECT_EQ(0, set.exit_code) << set.err;
  return copy;
}

// A board made by the installed make-sample-board, with the installed sample
// control file; filled in by the test before a run.
std::string g_sample_log;
std::string g_sample_ctl;
void make_sample_board(const TempDir& dir) {
  dir.write("MAX.LOG", g_sample_log);
  dir.write("callers.ctl", g_sample_ctl);
  std::filesystem::create_directories(dir.file("Misc"));
}

TEST(Install, TheInstalledProgramsDoWhatTheBuiltOnesDo) {
  TempDir stage;
  RunResult r = install(stage, "Unspecified");
  ASSERT_EQ(0, r.exit_code) << r.out << r.err;

  TempDir scratch;
  RunResult made = testing_support::run_program(
      installed(stage, "bin/make-sample-board"),
      {"--log", scratch.file("MAX.LOG"), "--calls", "300", "--span-days", "5", "--end",
       "2026-03-15 14:00", "--sysop", "Sysop Sam"},
      {});
  ASSERT_EQ(0, made.exit_code) << made.err;
  g_sample_log = scratch.read("MAX.LOG");
  g_sample_ctl = read_file(installed(stage, "share/doc/boardtools/examples/callers.ctl"));
  Outcome callers = run_on_board(make_sample_board, installed(stage, "bin/callers"), {});
  expect_same(run_on_board(make_sample_board, BIN_CALLERS, {}), callers);
  EXPECT_EQ(3u, callers.files.size()) << "the log, the control file and the list";

  const board_tests::ProgramBoard& veskar = board_tests::veskar_board();
  expect_same(run_on_board(veskar.make, BIN_VESKAR, veskar.args),
              run_on_board(veskar.make, installed(stage, "bin/veskar"), veskar.args));

  const board_tests::ProgramBoard& quorvine = board_tests::quorvine_board();
  TempDir program;
  expect_same(run_on_board(quorvine.make, quorvine.program(program), {}),
              run_on_board(quorvine.make, installed_quorvine_for_board(stage, program), {}));
}

// The installed nightly batch on one board of all three programs, with a
// stand-in for the board's MECCA compiler that notes what it was given, run
// as cron runs it: `env -i`, no terminal, the C locale. A good night mails
// nothing.
TEST(Install, TheNightlyBatchRunsEveryStepAndNamesTheOneThatFailed) {
  TempDir stage;
  RunResult r = install(stage, "Unspecified");
  ASSERT_EQ(0, r.exit_code) << r.out << r.err;
  struct Case {
    bool without_log;  // callers.ctl names a missing log: callers fails, its list is not compiled
    int exit_code;
    const char* err;
  };
  const Case kCases[] = {
      {false, 0, ""},
      {true, 1,
       "callers: gone.log: No such file or directory\n"
       "boardtools-nightly: callers in BOARD failed with exit code 1\n"},
  };
  for (const Case& c : kCases) {
    TempDir board, tools;
    board_tests::callers_board().make(board);
    board_tests::veskar_board().make(board);
    board_tests::quorvine_board().make(board);
    if (c.without_log)
      board.write("callers.ctl", "maxlog gone.log\r\ncallers Misc\\recent.mec\r\n");
    tools.write("mecca", "#!/bin/sh\necho \"$*\" >>compiled\n");
    std::filesystem::permissions(tools.file("mecca"), std::filesystem::perms::owner_all);
    RunOptions o;
    o.cwd = board.path();
    o.faketime = board_tests::kNow;
    o.bare_environment = true;
    o.shell_prefix = "PATH=" + installed(stage, "bin") + ":/usr/bin:/bin; export PATH";
    o.env = {"MECCA=" + tools.file("mecca"), "MECCA_FILE=Misc/recent.mec",
             "QUORVINE=" + installed_quorvine_for_board(stage, tools)};
    r = testing_support::run_program(installed(stage, "bin/boardtools-nightly"), {}, o);

    std::string err = c.err;
    if (size_t at = err.find("BOARD"); at != std::string::npos) err.replace(at, 5, board.path());
    EXPECT_EQ(c.exit_code, r.exit_code) << c.without_log;
    EXPECT_EQ(err, r.err) << c.without_log;
    EXPECT_EQ("", r.out) << c.without_log;
    EXPECT_EQ(c.without_log ? "<missing>" : "Misc/recent.mec\n", board.read("compiled"));
    EXPECT_EQ(c.without_log, board.read("Misc/recent.mec") == "old list\r\n");
    EXPECT_NE("old today\r\n", board.read("Misc/TODAY.BBS")) << c.without_log;
    EXPECT_NE("old users\r\n", board.read("Misc/USERLIST.BBS")) << c.without_log;
    EXPECT_NE("old report\r\n", board.read("Misc/TOP10.BBS")) << c.without_log;
  }
}

// The installed service names the batch where make install put it, and keeps
// it from all the system but the board's folders.
TEST(Install, TheNightlyServiceIsHardenedAndRunsTheInstalledBatch) {
  TempDir stage;
  RunResult r = install(stage, "Unspecified");
  ASSERT_EQ(0, r.exit_code) << r.out << r.err;
  const std::string unit = installed(stage, "lib/systemd/system/boardtools-nightly.service");
  const std::string text = read_file(unit);
  EXPECT_NE(std::string::npos,
            text.find(std::string("\nExecStart=") + kPrefix + "/bin/boardtools-nightly\n"));
  for (const char* setting :
       {"\nUser=", "\nNoNewPrivileges=yes\n", "\nProtectSystem=strict\n", "\nReadWritePaths=/",
        "\nPrivateTmp=yes\n", "\nProtectHome=yes\n", "\nPrivateNetwork=yes\n",
        "\nCapabilityBoundingSet=\n"}) {
    EXPECT_NE(std::string::npos, text.find(setting)) << setting;
  }
  // The batch's home directory is out of sight: nothing it runs may live there.
  EXPECT_EQ(std::string::npos, text.find("=/home/"));
  RunResult analyzed = testing_support::run_in(
      stage.path(), "/bin/sh",
      {"-c", "command -v systemd-analyze >/dev/null || exit 77; "
             "systemd-analyze security --offline=true --threshold=20 \"$0\"",
       unit});
  if (analyzed.exit_code == 77) GTEST_SKIP() << "no systemd-analyze";
  EXPECT_EQ(0, analyzed.exit_code) << analyzed.out << analyzed.err;
  EXPECT_NE(std::string::npos, analyzed.out.find("SAFE")) << analyzed.out;
}

// Completing "-" or "--" offers what the installed command's --help lists.
TEST(Install, BashCompletionOffersEachCommandsOptions) {
  TempDir stage;
  RunResult r = install(stage, "Unspecified");
  ASSERT_EQ(0, r.exit_code) << r.out << r.err;
  struct Case {
    const char* command;
    const char* typed;
    const char* offered;
  };
  const Case kCases[] = {
      {"callers", "--", "--help"},         {"veskar", "/U", "/ULIST"},
      {"veskar", "--", "--version"},       {"quorvine", "--h", "--help"},
      {"bbsview", "--", "--help"},         {"veskar-settings", "--", "--new"},
      {"set-quorvine-block", "--", "--help"}, {"make-sample-board", "--", "--calls"},
      {"make-maximus-users", "--", "--force"}, {"make-opus-users", "--", "--help"},
  };
  for (const Case& c : kCases) {
    RunResult completed = testing_support::run_in(
        stage.path(), "/bin/bash",
        {"-c",
         "PATH=\"$1:$PATH\"; source \"$2/$0\"; COMP_WORDS=(\"$0\" \"$3\"); COMP_CWORD=1; "
         "_boardtools; printf '%s\\n' \"${COMPREPLY[@]}\"",
         c.command, installed(stage, "bin"), installed(stage, "share/bash-completion/completions"),
         c.typed});
    EXPECT_EQ(0, completed.exit_code) << c.command << completed.err;
    EXPECT_NE(std::string::npos, ("\n" + completed.out).find(std::string("\n") + c.offered + "\n"))
        << c.command << " " << c.typed << ":\n"
        << completed.out;
  }
}

// `make uninstall` with no install from the build says so and removes nothing.
TEST(Install, UninstallWithoutAManifestSaysSo) {
  TempDir build;
  RunResult r = testing_support::run_in(build.path(), "make",
                                        {"-s", "-C", SOURCE_DIR, "uninstall", "BUILD=" + build.path()});
  EXPECT_NE(0, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("make uninstall: " + build.path() +
                                          "/install_manifest.txt not found: nothing was installed"))
      << r.err;
}

// The test builds keep to their own folders: `make test` never configures
// the build that `make install` uses, so -Werror never reaches it.
TEST(Install, MakeTestLeavesTheUsersBuildAlone) {
  for (const char* target : {"test", "test-plain", "test-asan", "test-release", "test-clang"}) {
    RunResult r = testing_support::run_in(SOURCE_DIR, "make",
                                          {"-n", target, "BUILD=users-build"});
    EXPECT_EQ(0, r.exit_code) << target << r.err;
    EXPECT_NE(std::string::npos, r.out.find("-DBOARD_WERROR=ON")) << target;
    EXPECT_EQ(std::string::npos, r.out.find("users-build")) << target << "\n" << r.out;
  }
}

// Cron's console: `env -i`, no terminal, the C locale. The programs' banners,
// boxes and rules reach the mail as ASCII look-alikes, never as bytes
// 128-255, while the display files keep their code page 437 bytes.
TEST(CronConsole, EveryProgramWritesOnlyAscii) {
  const board_tests::ProgramBoard* kBoards[] = {&board_tests::callers_board(),
                                                &board_tests::veskar_board(),
                                                &board_tests::quorvine_board()};
  auto high_bytes = [](const std::string& text) {
    return std::count_if(text.begin(), text.end(), [](char ch) { return ch < 0; });
  };
  for (const board_tests::ProgramBoard* b : kBoards) {
    TempDir board;
    b->make(board);
    RunResult r = testing_support::run_in(
        board.path(), b->program(board), b->args,
        {.faketime = board_tests::kNow, .bare_environment = true});
    ASSERT_EQ(0, r.exit_code) << b->name << r.err;
    EXPECT_NE("", r.out) << b->name;
    EXPECT_EQ(0, high_bytes(r.out)) << b->name << "\n" << r.out;
    EXPECT_EQ("", r.err) << b->name;
    int64_t kept = 0;
    for (const std::string& file : b->files) kept += high_bytes(board.read(file));
    EXPECT_GT(kept, 0) << b->name << ": its display files keep code page 437";
    // The viewer too, on the display file just written.
    RunResult shown = testing_support::run_in(board.path(), BIN_BBSVIEW, {b->files[0]},
                                              {.bare_environment = true});
    EXPECT_EQ(0, shown.exit_code) << b->name << shown.err;
    EXPECT_EQ(0, high_bytes(shown.out)) << b->name << "\n" << shown.out;
  }
}

}  // namespace
