// The console off a terminal, as under cron (env -i, standard output in a
// file): plain lines with no escape byte; the terminal's bytes whenever TERM
// is set; NO_COLOR without colour; and the first run of veskar there.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tests/board_fixture.h"

namespace board_tests {
namespace {

using testing_support::RunResult;
using testing_support::TempDir;

struct BoardRun {
  RunResult result;
  std::vector<std::string> files;  // the board's outputs after the run
};

// Runs `board` in a fresh directory, in a bare environment (as under cron)
// with `env` added; standard output goes to a file.
BoardRun run_bare(const ProgramBoard& board, const std::vector<std::string>& env) {
  TempDir dir;
  board.make(dir);
  BoardRun run;
  run.result = testing_support::run_in(dir.path(), board.program(dir), board.args,
                                       {.faketime = kNow,
                                        .env = env,
                                        .shell_prefix = "exec >console.out",
                                        .bare_environment = true});
  run.result.out = dir.read("console.out");
  for (const std::string& f : board.files) run.files.push_back(dir.read(f));
  return run;
}

// Returns `out` with quorvine's run time, which differs from run to run, as "T".
std::string without_run_time(const std::string& out) {
  return std::regex_replace(out, std::regex("[0-9]+\\.[0-9][0-9]s - exit"), "T");
}

bool has_colour(const std::string& out) {
  return std::regex_search(out, std::regex("\x1b\\[[0-9;]*m"));
}

const std::vector<const ProgramBoard*> kBoards = {&callers_board(), &veskar_board(),
                                                  &quorvine_board()};

TEST(PlainConsole, NoTermGivesPlainLinesAndTheSameFiles) {
  for (const ProgramBoard* board : kBoards) {
    BoardRun plain = run_bare(*board, {});
    BoardRun dumb = run_bare(*board, {"TERM=dumb"});
    BoardRun terminal = run_bare(*board, {"TERM=xterm"});
    ASSERT_EQ(0, plain.result.exit_code) << board->name << plain.result.err;
    for (const BoardRun* r : {&plain, &dumb}) {
      EXPECT_EQ(std::string::npos, r->result.out.find('\x1b')) << board->name << r->result.out;
    }
    EXPECT_EQ(without_run_time(plain.result.out), without_run_time(dumb.result.out)) << board->name;
    EXPECT_EQ(terminal.files, plain.files) << board->name << ": the display files do not change";
  }
  // What each screen row showed last, one line each: a progress line
  // rewritten in place leaves its last text, without the blanks that padded it.
  std::string veskar = run_bare(veskar_board(), {}).result.out;
  EXPECT_NE(std::string::npos,
            veskar.find("\n\nProcessing Maximus LOG file -> Bo Ek\nTodays callers list created!\n"))
      << veskar;
  EXPECT_NE(std::string::npos,
            veskar.find("\nProcessing user file -> Cy Dahl\nUserlist created!\n\n"))
      << veskar;
  std::string quorvine = run_bare(quorvine_board(), {}).result.out;
  EXPECT_TRUE(std::regex_search(
      quorvine, std::regex("\n  Reading User list \\.\\.\\.     \\(3 users\\)\n"
                           // the counter, written on that row again once it was left
                           " {26}3\n"
                           "  Sorting data \\.\\.\\.\n  Writing report \\.\\.\\.\n"
                           "Run time: +[0-9]+\\.[0-9][0-9]s - exit 0 \\(No error\\)\n$")))
      << quorvine;
}

TEST(PlainConsole, TermSetKeepsTheTerminalBytesAndNoColorDropsColourOnly) {
  // callers writes plain text anyway: the same bytes in every mode.
  EXPECT_EQ(run_bare(callers_board(), {"TERM=xterm"}).result.out,
            run_bare(callers_board(), {}).result.out);

  std::string veskar = run_bare(veskar_board(), {"TERM=xterm"}).result.out;
  EXPECT_EQ(0u, veskar.find("\x1b[?25l\x1b[H\x1b[2JVeskar version 1.2\n"));
  EXPECT_NE(std::string::npos, veskar.find("\x1b[7;1fProcessing Maximus LOG file -> Bo Ek"));
  EXPECT_NE(std::string::npos, veskar.find("\x1b[0m\x1b[?25h"));  // the restore

  std::string quorvine = run_bare(quorvine_board(), {"TERM=xterm"}).result.out;
  std::string no_colour = run_bare(quorvine_board(), {"TERM=xterm", "NO_COLOR=1"}).result.out;
  EXPECT_TRUE(has_colour(quorvine));
  EXPECT_FALSE(has_colour(no_colour)) << no_colour;
  EXPECT_NE(std::string::npos, no_colour.find("\x1b[8;3HReading User list"));
  // Placement, clearing and the cursor stay as they were (the run time aside).
  EXPECT_EQ(without_run_time(std::regex_replace(quorvine, std::regex("\x1b\\[[0-9;]*m"), "")),
            without_run_time(no_colour));
}

// Under cron there is no terminal to show the setup form on: the first run
// says which file is missing and how to make it, and writes nothing.
TEST(PlainConsole, AFirstRunWithoutATerminalSaysHowToMakeTheSettings) {
  TempDir dir;
  RunResult r = testing_support::run_in(dir.path(), BIN_VESKAR, {}, {.bare_environment = true});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ(
      "veskar: VESKAR.CFG: No such file or directory; make the settings with "
      "\"veskar-settings --new\", or with \"veskar /SETUP\" on a terminal\n",
      r.err);
  EXPECT_EQ(std::string::npos, r.out.find("Setup")) << "no form";
  EXPECT_EQ(std::string::npos, r.out.find('\x1b'));
  EXPECT_TRUE(names_below(dir.path()).empty());
}

}  // namespace
}  // namespace board_tests
