// The command lines of every program and tool: --help, -h, /? and --version
// answered on standard output, exit 0; an option a program does not take
// refused, exit 2; in both cases nothing of the board read or written. Then
// the options that change a run: -q, --color, the Linux spellings beside the
// DOS ones, and the generators' values.
#include <gtest/gtest.h>

#include <algorithm>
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
  const ProgramBoard* board;     // the board where a run would write; none for a tool
  const char* settings;          // a text of the help: where the settings are
  const char* own_version = "";  // the program's own, beside the suite's
};

std::vector<Program> programs() {
  return {
      {"callers", &callers_board(), "callers.ctl in the current directory"},
      {"veskar", &veskar_board(), "VESKAR.CFG in the current directory", "1.2"},
      {"quorvine", &quorvine_board(), "the settings block inside this program file", "1.00P"},
      {"bbsview", nullptr, nullptr},
      {"veskar-settings", nullptr, nullptr},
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

// What a run left: its result, whether it changed the board's directory,
// and whether it opened the first file a run reads.
struct Watched {
  RunResult r;
  bool changed;
  bool read;
};

// Runs `args` on a fresh board of `p` (or an empty directory for a tool),
// with a fault on the open of the first file a run reads that marks it.
Watched run_watched(const Program& p, const std::vector<std::string>& args) {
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
  return {r, before != listing(dir.path()), testing_support::read_file(marker) != "<missing>"};
}

const Program& program_named(const std::string& name) {
  static const std::vector<Program> all = programs();
  for (const Program& p : all) {
    if (name == p.name) return p;
  }
  static const Program kTool = {"", nullptr, nullptr};
  return kTool;
}

TEST(CommandLine, HelpAndVersionAnswerAndTouchNothing) {
  for (const Program& p : programs()) {
    // Specified arguments beside them change nothing: help wins.
    std::vector<std::vector<std::string>> asks = {{"--help"}, {"-h"}, {"/?"}, {"--version"}};
    if (p.board != nullptr && !p.board->args.empty()) asks.push_back({p.board->args[0], "-h"});
    for (const std::vector<std::string>& args : asks) {
      Watched w = run_watched(p, args);
      const RunResult& r = w.r;
      std::string what = std::string(p.name) + " " + args.back();

      EXPECT_EQ(0, r.exit_code) << what << r.err;
      EXPECT_EQ("", r.err) << what;
      EXPECT_FALSE(w.changed) << what;
      EXPECT_FALSE(w.read) << what << ": read the board";
      if (args.back() == "--version") {
        EXPECT_TRUE(
            std::regex_match(r.out, std::regex(std::string(p.name) + "( " + p.own_version +
                                               ")? \\(board tools [0-9]+\\.[0-9]+\\.[0-9]+\\)\n"
                                               "Copyright \\(c\\) [0-9]{4} .+\nLicense: MIT\n")))
            << what << ": " << r.out;
        if (*p.own_version != '\0') {
          EXPECT_EQ(0u, r.out.find(std::string(p.name) + " " + p.own_version + " (")) << r.out;
        }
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

// A typo never runs the job: exit 2, one line on standard error that names
// the argument, nothing on standard output, nothing read or written.
TEST(CommandLine, AnArgumentTheProgramDoesNotTakeIsRefused) {
  struct Case {
    const char* program;
    std::vector<std::string> args;
    const char* err;
  };
  const Case kCases[] = {
      {"callers", {"--hlep"}, "callers: unknown option --hlep (see callers --help)\n"},
      {"callers", {"-x"}, "callers: unknown option -x (see callers --help)\n"},
      {"callers", {"--quiet=yes"}, "callers: unknown option --quiet=yes (see callers --help)\n"},
      {"callers",
       {"--color=always"},
       "callers: unknown option --color=always (see callers --help)\n"},
      {"veskar",
       {"--color=sometimes"},
       "veskar: --color takes auto, always or never, not sometimes (see veskar --help)\n"},
      {"quorvine", {"--color"}, "quorvine: --color needs a value (see quorvine --help)\n"},
      {"veskar", {"/ULIST", "--ulst"}, "veskar: unknown option --ulst (see veskar --help)\n"},
      {"veskar", {"--setup=yes"}, "veskar: unknown option --setup=yes (see veskar --help)\n"},
      {"quorvine", {"--instal"}, "quorvine: unknown option --instal (see quorvine --help)\n"},
      {"quorvine", {"-i"}, "quorvine: unknown option -i (see quorvine --help)\n"},
      {"bbsview",
       {"--frobnicate", "x"},
       "bbsview: unknown option --frobnicate (see bbsview --help)\n"},
      {"bbsview", {"x", "--html", "-o"}, "bbsview: -o needs a value (see bbsview --help)\n"},
      {"bbsview",
       {"--color=on", "x"},
       "bbsview: --color takes auto, always or never, not on (see bbsview --help)\n"},
      {"bbsview", {"--html", "x"}, "bbsview: --html needs -o DIR (see bbsview --help)\n"},
      {"make-maximus-users",
       {"--frce", "X", "3"},
       "make-maximus-users: unknown option --frce (see make-maximus-users --help)\n"},
      {"make-maximus-users",
       {"X", "3x"},
       "make-maximus-users: COUNT takes a whole number from 0 to 2147483647, not 3x (see "
       "make-maximus-users --help)\n"},
      {"make-maximus-users",
       {"X", "3", "-1"},
       "make-maximus-users: unknown option -1 (see make-maximus-users --help)\n"},
      {"make-opus-users",
       {"abc", "U.DAT"},
       "make-opus-users: COUNT takes a whole number from 0 to 2147483647, not U.DAT (see "
       "make-opus-users --help)\n"},
      {"make-opus-users",
       {"U.DAT", "3", "seed"},
       "make-opus-users: SEED takes a whole number from 0 to 4294967295, not seed (see "
       "make-opus-users --help)\n"},
      {"make-sample-board",
       {"--calls", "abc"},
       "make-sample-board: --calls takes a whole number from 0 to 1000000000, not abc (see "
       "make-sample-board --help)\n"},
      {"make-sample-board",
       {"--users=0"},
       "make-sample-board: --users takes a whole number from 1 to 1000000, not 0 (see "
       "make-sample-board --help)\n"},
      {"make-sample-board",
       {"--size", "1GB"},
       "make-sample-board: --size takes bytes, as 5000000, 512KiB, 64MiB or 1GiB, not 1GB (see "
       "make-sample-board --help)\n"},
      {"make-sample-board",
       {"--end", "2026-13-45"},
       "make-sample-board: --end takes a date and time that exist, as 'YYYY-MM-DD HH:MM[:SS]', "
       "not 2026-13-45 (see make-sample-board --help)\n"},
      {"make-sample-board",
       {"--end=2026-02-29 10:00"},
       "make-sample-board: --end takes a date and time that exist, as 'YYYY-MM-DD HH:MM[:SS]', "
       "not 2026-02-29 10:00 (see make-sample-board --help)\n"},
      {"make-sample-board",
       {"--end", "2026-03-01 24:00"},
       "make-sample-board: --end takes a date and time that exist, as 'YYYY-MM-DD HH:MM[:SS]', "
       "not 2026-03-01 24:00 (see make-sample-board --help)\n"},
      {"make-sample-board",
       {"--frce"},
       "make-sample-board: unknown option --frce (see make-sample-board --help)\n"},
      {"make-sample-board",
       {"MAX.LOG"},
       "make-sample-board: unexpected argument MAX.LOG (see make-sample-board --help)\n"},
  };
  for (const Case& c : kCases) {
    const Program& known = program_named(c.program);
    Program p = known.board != nullptr ? known : Program{c.program, nullptr, nullptr};
    Watched w = run_watched(p, c.args);
    std::string what = std::string(c.program) + " " + c.args[0];
    EXPECT_EQ(2, w.r.exit_code) << what << w.r.err;
    EXPECT_EQ(c.err, w.r.err) << what;
    EXPECT_EQ("", w.r.out) << what;
    EXPECT_FALSE(w.changed) << what << ": wrote";
    EXPECT_FALSE(w.read) << what << ": read the board";
  }
}

// Returns true when `out` carries an SGR sequence (a colour, or its reset).
bool coloured(const std::string& out) {
  return std::regex_search(out, std::regex("\x1b\\[[0-9;]*m"));
}

// The options that change a run, through the built programs on their boards:
// what goes to standard output, and that the run still writes its files.
TEST(CommandLine, QuietColourAndTheLinuxSpellingsChangeTheRunAsAsked) {
  enum Out { kEmpty, kPlainText, kColoured };
  struct Case {
    const ProgramBoard* board;
    std::vector<std::string> args;
    std::vector<std::string> env;
    Out out;
    std::vector<std::string> written;  // files of the board that the run rewrites
  };
  const ProgramBoard* callers = &callers_board();
  const ProgramBoard* veskar = &veskar_board();
  const ProgramBoard* quorvine = &quorvine_board();
  const Case kCases[] = {
      {callers, {}, {}, kPlainText, {"Misc/recent.mec"}},
      {callers, {"-q"}, {}, kEmpty, {"Misc/recent.mec"}},
      {quorvine, {}, {}, kColoured, {"Misc/TOP10.BBS"}},
      {quorvine, {"--quiet", "--color=always"}, {}, kEmpty, {"Misc/TOP10.BBS"}},
      {quorvine, {}, {"NO_COLOR=1"}, kPlainText, {"Misc/TOP10.BBS"}},
      {quorvine, {"--color=auto"}, {"NO_COLOR=1"}, kPlainText, {"Misc/TOP10.BBS"}},
      {quorvine, {"--color", "always"}, {"NO_COLOR=1"}, kColoured, {"Misc/TOP10.BBS"}},
      {quorvine, {"--color=always"}, {"TERM"}, kColoured, {"Misc/TOP10.BBS"}},
      {veskar, {"--ulist"}, {}, kColoured, {"Misc/TODAY.BBS", "Misc/USERLIST.BBS"}},
      {veskar,
       {"--color=never", "--ulist"},
       {},
       kPlainText,
       {"Misc/TODAY.BBS", "Misc/USERLIST.BBS"}},
      {veskar, {"-q", "/ulist"}, {}, kEmpty, {"Misc/TODAY.BBS", "Misc/USERLIST.BBS"}},
      {veskar, {}, {}, kColoured, {"Misc/TODAY.BBS"}},
      {quorvine, {"-q"}, {}, kEmpty, {"Misc/TOP10.BBS"}},
      {quorvine, {"--color=never"}, {}, kPlainText, {"Misc/TOP10.BBS"}},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    c.board->make(dir);
    std::vector<std::string> env = testing_support::faketime_env(kNow);
    env.insert(env.end(), c.env.begin(), c.env.end());
    RunResult r = testing_support::run_program(c.board->program(dir), c.args,
                                               {.cwd = dir.path(), .env = env});
    std::string what = std::string(c.board->name) + " " + (c.args.empty() ? "" : c.args[0]) +
                       (c.env.empty() ? "" : " " + c.env[0]);
    EXPECT_EQ(0, r.exit_code) << what << r.err;
    EXPECT_EQ("", r.err) << what;
    EXPECT_EQ(c.out == kEmpty, r.out.empty()) << what;
    EXPECT_EQ(c.out == kColoured, coloured(r.out)) << what;
    for (const std::string& f : c.board->files) {
      bool rewritten = std::find(c.written.begin(), c.written.end(), f) != c.written.end();
      if (f == "VESKAR.CFG") continue;  // its offset moves on every run
      EXPECT_EQ(rewritten, dir.read(f).find("old ") == std::string::npos) << what << ": " << f;
    }
  }
}

// The forms are the one part that --quiet cannot hide: asked for, by the
// DOS or the Linux spelling, they are refused, exit 1, nothing saved.
TEST(CommandLine, QuietRefusesTheForms) {
  struct Case {
    const ProgramBoard* board;
    std::vector<std::string> args;
    const char* err;
  };
  const Case kCases[] = {
      {&veskar_board(), {"-q", "--setup"}, "veskar: the setup form is not shown under --quiet"},
      {&veskar_board(), {"/SETUP", "-q"}, "veskar: the setup form is not shown under --quiet"},
      {&quorvine_board(),
       {"--install", "-q"},
       "quorvine: the install form is not shown under --quiet"},
      {&quorvine_board(),
       {"-q", "INSTALL"},
       "quorvine: the install form is not shown under --quiet"},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    c.board->make(dir);
    std::string program = c.board->program(dir);
    std::string before = testing_support::read_file(program) + dir.read("VESKAR.CFG");
    RunResult r = testing_support::run_in(dir.path(), program, c.args, {.faketime = kNow});
    EXPECT_EQ(1, r.exit_code) << c.err << r.err;
    EXPECT_EQ(0u, r.err.find(c.err)) << r.err;
    EXPECT_EQ("", r.out) << c.err;
    EXPECT_EQ(before, testing_support::read_file(program) + dir.read("VESKAR.CFG")) << c.err;
  }
}

// bbsview: --color on its terminal output, --html quiet unless -v, and
// --output=DIR beside -o DIR.
TEST(CommandLine, BbsviewColourAndItsHtmlOutput) {
  TempDir dir;
  dir.write("a.BBS", "\x16\x01\x1ehello\r\n");  // AVATAR colour 0x1e
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    bool coloured;
    const char* out;  // a part of standard output, or "" for none at all
  };
  const Case kCases[] = {
      {{"a.BBS"}, {}, false, "hello"},
      {{"--color=always", "a.BBS"}, {"NO_COLOR=1"}, true, "hello"},
      {{"--color=never", "a.BBS"}, {}, false, "hello"},
      {{"-q", "a.BBS"}, {}, false, ""},
      {{"--html", "a.BBS", "-o", "web1"}, {}, false, ""},
      {{"--html", "a.BBS", "--output=web2"}, {}, false, ""},
      {{"--html", "-v", "a.BBS", "--output", "web3"},
       {},
       false,
       "bbsview: pages written to web3\n"},
      {{"--html", "--verbose", "-q", "a.BBS", "-o", "web4"}, {}, false, ""},
  };
  for (const Case& c : kCases) {
    RunResult r = testing_support::run_in(dir.path(), BIN_BBSVIEW, c.args, {.env = c.env});
    std::string what = c.args[0] + " " + c.args.back();
    EXPECT_EQ(0, r.exit_code) << what << r.err;
    EXPECT_EQ("", r.err) << what;
    EXPECT_EQ(c.coloured, coloured(r.out)) << what << r.out;
    EXPECT_EQ(*c.out == '\0', r.out.empty()) << what << r.out;
    EXPECT_NE(std::string::npos, r.out.find(c.out)) << what << r.out;
    if (c.args[0] == "--html") {
      EXPECT_TRUE(dir.exists(c.args.back().substr(c.args.back().find('=') + 1) + "/a.BBS.html"))
          << what;
    }
  }
}

// The generators' values: sizes with their suffixes, whole numbers, and the
// user files in either order of FILE and COUNT.
TEST(CommandLine, GeneratorsTakeSizesAndBothOrdersOfTheUserFiles) {
  TempDir dir;
  auto make = [&dir](const char* tool, const std::vector<std::string>& args) {
    RunResult r = testing_support::run_in(dir.path(), tool_path(tool), args);
    EXPECT_EQ(0, r.exit_code) << tool << " " << args[0] << r.err;
    EXPECT_EQ("", r.err) << tool;
  };
  make("make-opus-users", {"new.DAT", "3", "7"});
  make("make-opus-users", {"3", "old.DAT", "7"});
  EXPECT_EQ(3u * 1024, dir.read("new.DAT").size());
  EXPECT_EQ(dir.read("new.DAT"), dir.read("old.DAT")) << "one file, whichever the order";
  make("make-maximus-users", {"User.BBS", "2"});
  make("make-maximus-users", {"2", "Old.BBS"});
  EXPECT_EQ(2u * 180, dir.read("User.BBS").size());
  EXPECT_EQ(dir.read("User.BBS"), dir.read("Old.BBS"));

  struct Size {
    const char* given;
    size_t bytes;
  };
  for (const Size& s : {Size{"64KiB", 64 * 1024}, Size{"20000", 20000}, Size{"1M", 1 << 20}}) {
    make("make-sample-board",
         {"--log", "S.LOG", "--force", "--size", s.given, "--end=2026-03-15 10:00:30"});
    size_t made = dir.read("S.LOG").size();
    EXPECT_LE(made, s.bytes) << s.given;
    EXPECT_GT(made, s.bytes - 1024) << s.given;
  }
}

}  // namespace
}  // namespace board_tests
