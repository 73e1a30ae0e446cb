// --help, -h, /? and --version of every program and tool: the answer on
// standard output, exit 0, and nothing of the board read or written; and the
// hint for a misspelt long option, after which the run goes on as ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tests/board_fixture.h"

namespace board_tests {
namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

// Every entry below `dir` with its size and modification time.
std::vector<std::string> listing(const std::string& dir) {
  std::vector<std::string> rows;
  for (const std::string& name : names_below(dir)) {
    std::filesystem::path p = std::filesystem::path(dir) / name;
    std::string row = name;
    if (std::filesystem::is_regular_file(p)) {
      row += " " + std::to_string(std::filesystem::file_size(p)) + " " +
             std::to_string(std::filesystem::last_write_time(p).time_since_epoch().count());
    }
    rows.push_back(row);
  }
  return rows;
}

struct Program {
  const char* name;
  const ProgramBoard* board;  // the board where a run would write; none for a tool
  const char* settings;       // a text of the help: where the settings are
};

std::vector<Program> programs() {
  return {
      {"callers", &callers_board(), "callers.ctl in the current directory"},
      {"veskar", &veskar_board(), "VESKAR.CFG in the current directory"},
      {"quorvine", &quorvine_board(), "the settings block inside this program file"},
      {"make-sample-board", nullptr, nullptr},
      {"make-maximus-users", nullptr, nullptr},
      {"make-opus-users", nullptr, nullptr},
      {"set-quorvine-block", nullptr, nullptr},
  };
}

std::string tool_path(const std::string& name) { return std::string(BINARY_DIR) + "/bin/" + name; }

// The first file a run of the program reads: a fault on its open shows
// whether it is opened.
std::string first_read(const Program& p, const TempDir& dir) {
  if (p.board == &callers_board()) return "callers.ctl";
  if (p.board == &veskar_board()) return "VESKAR.CFG";
  if (p.board == &quorvine_board()) return "USER.DAT";
  return dir.path();
}

TEST(CommandLine, HelpAndVersionAnswerAndTouchNothing) {
  for (const Program& p : programs()) {
    // Specified arguments beside them change nothing: help wins.
    std::vector<std::vector<std::string>> asks = {{"--help"}, {"-h"}, {"/?"}, {"--version"}};
    if (p.board != nullptr && !p.board->args.empty()) asks.push_back({p.board->args[0], "-h"});
    for (const std::vector<std::string>& args : asks) {
      TempDir dir;
      if (p.board != nullptr) p.board->make(dir);
      std::string program = p.board != nullptr ? p.board->program(dir) : tool_path(p.name);
      std::vector<std::string> before = listing(dir.path());
      std::string marker = dir.path() + ".opened";
      RunOptions o;
      o.cwd = dir.path();
      o.env = preload_env(BIN_FAULT_INJECT);
      for (std::string e : {"FAULT_OP=open", "FAULT_ERRNO=EIO"}) o.env.push_back(e);
      o.env.push_back("FAULT_PATH=" + first_read(p, dir));
      o.env.push_back("FAULT_MARKER=" + marker);
      RunResult r = testing_support::run_program(program, args, o);
      std::string what = std::string(p.name) + " " + args.back();

      EXPECT_EQ(0, r.exit_code) << what << r.err;
      EXPECT_EQ("", r.err) << what;
      EXPECT_EQ(before, listing(dir.path())) << what;
      EXPECT_EQ("<missing>", testing_support::read_file(marker)) << what << ": read the board";
      if (args.back() == "--version") {
        EXPECT_TRUE(std::regex_match(
            r.out, std::regex(std::string(p.name) + " \\(board tools\\) [0-9]+\\.[0-9]+\\."
                                                    "[0-9]+\n")))
            << what << ": " << r.out;
        continue;
      }
      EXPECT_EQ(1u, r.out.find("sage: " + std::string(p.name))) << what << r.out;
      EXPECT_NE(std::string::npos, r.out.find("--version")) << what;
      if (p.settings != nullptr) {
        EXPECT_NE(std::string::npos, r.out.find(p.settings)) << what << r.out;
        EXPECT_NE(std::string::npos, r.out.find("man " + std::string(p.name))) << what;
      }
    }
  }
}

// A misspelt long option gets one line on standard error; it is still an
// argument the program ignores, so the run writes what it always writes.
TEST(CommandLine, AMisspeltLongOptionGetsAHintAndTheRunGoesOn) {
  struct Case {
    const ProgramBoard* board;
    std::vector<std::string> args;
    const char* hint;
  };
  const Case kCases[] = {
      {&callers_board(), {"--days=3"}, "callers: unknown option --days=3 (see callers --help)\n"},
      {&veskar_board(),
       {"/ULIST", "--ulist"},
       "veskar: unknown option --ulist (see veskar --help)\n"},
      {&quorvine_board(),
       {"--install"},
       "quorvine: unknown option --install (see quorvine --help)\n"},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    c.board->make(dir);
    RunResult r =
        testing_support::run_in(dir.path(), c.board->program(dir), c.args, {.faketime = kNow});
    EXPECT_EQ(0, r.exit_code) << c.hint << r.err;
    EXPECT_EQ(c.hint, r.err);
    for (const std::string& f : c.board->files) {
      EXPECT_EQ(std::string::npos, dir.read(f).find("old "))
          << c.hint << ": " << f << " not written";
    }
  }
}

}  // namespace
}  // namespace board_tests
