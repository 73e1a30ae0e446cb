// SIGKILL, which no program can catch, sent while a new file is being
// synced: the unnamed file vanishes with the process, so the board holds
// its old files, whole, and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "testing/pty_terminal.h"
#include "testing/temp_dir.h"
#include "tests/board_fixture.h"

namespace board_tests {
namespace {

using testing_support::TempDir;

void kill_during_sync(const ProgramBoard& board) {
  TempDir dir;
  board.make(dir);
  std::vector<std::string> before = names_below(dir.path());
  std::vector<std::string> old_files;
  for (const std::string& f : board.files) old_files.push_back(dir.read(f));
  std::string marker = dir.path() + ".sync";
  testing_support::PtyOptions o;
  o.cwd = dir.path();
  o.env = preload_env(BIN_SLOW_SYNC);
  o.env.push_back("SLOW_SYNC_MS=30000");
  o.env.push_back("SLOW_SYNC_MARKER=" + marker);
  testing_support::PtyProgram p(board.program(dir), board.args, o);
  if (!board.input.empty()) {
    ASSERT_TRUE(p.send(board.input));
  }
  ASSERT_TRUE(p.wait_until([&] { return access(marker.c_str(), F_OK) == 0; }));
  p.kill(SIGKILL);
  EXPECT_EQ(128 + SIGKILL, p.wait_exit());
  unlink(marker.c_str());
  EXPECT_EQ(before, names_below(dir.path()));
  for (size_t i = 0; i < board.files.size(); ++i) {
    EXPECT_EQ(old_files[i], dir.read(board.files[i])) << board.files[i];
  }
}

TEST(KilledDuringSync, Callers) { kill_during_sync(callers_board()); }
TEST(KilledDuringSync, Veskar) { kill_during_sync(veskar_board()); }
TEST(KilledDuringSync, Quorvine) { kill_during_sync(quorvine_board()); }
TEST(KilledDuringSync, QuorvineInstall) { kill_during_sync(install_board()); }

// SIGKILL after the new file has been given its name and closed, just before
// the rename: the named temporary stays, with the killed run's number in its
// name, and the next run, seeing that run gone, removes it.
TEST(KilledBeforeRename, TheNextRunRemovesTheTemporary) {
  const ProgramBoard& board = callers_board();
  TempDir dir;
  board.make(dir);
  std::vector<std::string> before = names_below(dir.path());
  std::string old_list = dir.read(board.files[0]);
  std::string marker = dir.path() + ".fault";
  std::vector<std::string> env = preload_env(BIN_FAULT_INJECT);
  for (const char* e : {"FAULT_OP=rename", "FAULT_PATH=Misc/", "FAULT_KILL=1"}) env.push_back(e);
  env.push_back("FAULT_MARKER=" + marker);
  EXPECT_EQ(128 + SIGKILL, run_board(board, dir, env).exit_code);
  EXPECT_NE("<missing>", testing_support::read_file(marker));
  unlink(marker.c_str());
  EXPECT_EQ(old_list, dir.read(board.files[0]));
  EXPECT_EQ(before.size() + 1, names_below(dir.path()).size()) << "the killed run's temporary";

  EXPECT_EQ(0, run_board(board, dir, preload_env(BIN_FAULT_INJECT)).exit_code);
  EXPECT_EQ(before, names_below(dir.path()));
  EXPECT_NE(old_list, dir.read(board.files[0]));
}

// SIGKILL while an install saves into a set-user-ID program file, once its
// copy has a name and before the rename: with named temporaries from the
// start (a file system without unnamed files), or from the link on. The
// copy is its owner's alone, without set-ID bits, and the next run of the
// program, a report, removes it.
TEST(KilledBeforeRename, AnInstallsCopyIsPrivateAndTheNextReportRemovesIt) {
  struct Case {
    const char* name;
    std::vector<const char*> fault;
  } const kCases[] = {
      {"named, at the sync", {"FAULT_NO_TMPFILE=1", "FAULT_OP=fsync", "FAULT_PATH=prog/"}},
      {"linked, at the final mode", {"FAULT_OP=fchmod", "FAULT_PATH=prog/", "FAULT_NTH=2"}},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    install_board().make(dir);
    quorvine_board().make(dir);  // the files the report reads and writes
    const std::string program = dir.file("prog/quorvine");
    ASSERT_EQ(0, chmod(program.c_str(), 04755));
    const std::vector<std::string> before = names_below(dir.path());
    const std::string old_program = dir.read("prog/quorvine");

    std::vector<std::string> env = preload_env(BIN_FAULT_INJECT);
    env.insert(env.end(), c.fault.begin(), c.fault.end());
    env.push_back("FAULT_KILL=1");
    EXPECT_EQ(128 + SIGKILL, run_board(install_board(), dir, env).exit_code) << c.name;
    EXPECT_EQ(old_program, dir.read("prog/quorvine")) << c.name;
    std::vector<std::string> left;
    for (const std::string& name : names_below(dir.path())) {
      if (std::find(before.begin(), before.end(), name) == before.end()) left.push_back(name);
    }
    ASSERT_EQ(1u, left.size()) << c.name << ": the killed run's copy";
    struct stat st;
    ASSERT_EQ(0, stat(dir.file(left[0]).c_str(), &st)) << left[0];
    EXPECT_EQ(0600u, st.st_mode & 07777) << c.name;

    ProgramBoard report = install_board();
    report.args = {};
    report.input = "";
    EXPECT_EQ(0, run_board(report, dir, preload_env(BIN_FAULT_INJECT)).exit_code) << c.name;
    EXPECT_EQ(before, names_below(dir.path())) << c.name;
  }
}

}  // namespace
}  // namespace board_tests
