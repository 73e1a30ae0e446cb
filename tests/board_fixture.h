// Tiny boards for the tests that make file operations fail or kill a run:
// for each program, the files it reads, old copies of the files it writes,
// and how to run it there.
#ifndef TESTS_BOARD_FIXTURE_H_
#define TESTS_BOARD_FIXTURE_H_

#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace board_tests {

// The clock of every run: the calls of the boards lie on this day.
inline constexpr char kNow[] = "2026-03-15 15:00:00";

// What the runs of one program have in common.
struct ProgramBoard {
  const char* name;
  // Writes the board into `dir`: the inputs and an old copy of every output.
  void (*make)(const testing_support::TempDir& dir);
  // The program (a copy in `dir` for quorvine install) and its arguments.
  std::string (*program)(const testing_support::TempDir& dir);
  std::vector<std::string> args;
  std::string input;               // standard input
  std::vector<std::string> files;  // the files the run may replace, relative to the board
};

// callers, its list Misc/recent.mec.
const ProgramBoard& callers_board();
// veskar /ULIST: Misc/TODAY.BBS, VESKAR.CFG and Misc/USERLIST.BBS.
const ProgramBoard& veskar_board();
// quorvine: its report Misc/TOP10.BBS.
const ProgramBoard& quorvine_board();
// quorvine install, saving a changed board name into prog/quorvine.
const ProgramBoard& install_board();

// Returns the environment that preloads libfaketime at kNow and then `preload`.
std::vector<std::string> preload_env(const std::string& preload);

// Runs the program of `board` in `dir` with `env` added.
testing_support::RunResult run_board(const ProgramBoard& board, const testing_support::TempDir& dir,
                                     const std::vector<std::string>& env);

// Returns every name below `dir` (relative, sorted), directories included.
std::vector<std::string> names_below(const std::string& dir);

}  // namespace board_tests

#endif  // TESTS_BOARD_FIXTURE_H_
