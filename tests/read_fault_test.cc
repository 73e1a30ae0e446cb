// The log read through reads that return less than asked (or fail with
// EINTR), and the log cut short while the programs read it, through the
// fault_inject preload library: short reads must give exactly what an
// undisturbed run gives; a cut must give the read failure, the old files
// kept, and never a signal.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "tests/board_fixture.h"

namespace board_tests {
namespace {

using testing_support::RunResult;
using testing_support::TempDir;

// A log of `old_bytes` of calls from February (passed over by the vector
// pass), then 150 calls of the day of kNow by the three users of the
// boards, each with lines between, and a last line still being written.
std::string make_log(size_t old_bytes) {
  static const char* const kUsers[] = {"Ann Lee", "Bo Ek", "Cy Dahl"};
  std::string log;
  char line[160];
  for (int i = 0; log.size() < old_bytes; ++i) {
    std::snprintf(line, sizeof line,
                  "+ %2d Feb %02d:%02d:00 MAX1 Old Caller calling (2400 baud, U#=1)\r\n"
                  "= %2d Feb %02d:%02d:30 MAX1 Read messages in area %d\r\n",
                  1 + i % 28, i % 24, i % 60, 1 + i % 28, i % 24, i % 60, i % 9);
    log += line;
  }
  for (int i = 0; i < 150; ++i) {
    const char* who = kUsers[i % 3];
    const int at = 120 + i * 5;  // minutes of the day, 02:00 to 14:25
    std::snprintf(line, sizeof line, "+ 15 Mar %02d:%02d:00 MAX1 %s calling (2400 baud, U#=%d)\r\n",
                  at / 60, at % 60, who, i % 3);
    log += line;
    for (int k = 0; k < 8; ++k) {
      std::snprintf(line, sizeof line, "= 15 Mar %02d:%02d:%02d MAX1 Read messages in area %d\r\n",
                    at / 60, at % 60, 10 + k, k);
      log += line;
    }
    std::snprintf(line, sizeof line,
                  "+ 15 Mar %02d:%02d:50 MAX1 %s off-line. Calls=%d, Len=4, Today=4\r\n\r\n",
                  at / 60, at % 60 + 4, who, 10 + i);
    log += line;
  }
  return log + "= 15 Mar 14:59:00 MAX1 still writ";
}

const char* log_name(const ProgramBoard& board) {
  return board.name == std::string("callers") ? "max.log" : "MAX.LOG";
}

struct BoardRun {
  RunResult result;
  std::vector<std::string> files;
};

BoardRun run_on_log(const ProgramBoard& board, const std::string& log,
                    const std::vector<std::string>& extra_env) {
  TempDir dir;
  board.make(dir);
  dir.write(log_name(board), log);
  std::vector<std::string> env = preload_env(BIN_FAULT_INJECT);
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  BoardRun run;
  run.result = run_board(board, dir, env);
  for (const std::string& f : board.files) run.files.push_back(dir.read(f));
  return run;
}

// The rows of a list: the places that name a user of the board.
int rows(const std::string& list) {
  int count = 0;
  for (const char* name : {"Ann Lee", "Bo Ek", "Cy Dahl"}) {
    for (size_t at = list.find(name); at != std::string::npos; at = list.find(name, at + 1))
      ++count;
  }
  return count;
}

TEST(ShortReads, TheProgramsReadTheWholeLog) {
  const std::string log = make_log(2 * 1024 * 1024 - 48 * 1024);  // today's calls cross 2 MiB
  // Every read of every file (the settings and the user file too) short,
  // with the log mapped, or read with read() alone.
  std::vector<std::vector<std::string>> modes = {
      {"FAULT_SHORT_READ=half"},
      {"FAULT_SHORT_READ=half", "FAULT_EINTR=2"},
  };
  for (int seed = 1; seed <= 4; ++seed) {
    modes.push_back(
        {"FAULT_SHORT_READ=random", "FAULT_EINTR=5", "FAULT_SEED=" + std::to_string(seed)});
  }
  for (const ProgramBoard* board : {&callers_board(), &veskar_board()}) {
    const BoardRun plain = run_on_log(*board, log, {});
    ASSERT_EQ(0, plain.result.exit_code) << board->name << ": " << plain.result.err;
    EXPECT_GE(rows(plain.files[0]), 150) << board->name << ": the list must hold today's calls";
    for (bool mapped : {true, false}) {
      for (std::vector<std::string> mode : modes) {
        if (!mapped) mode.push_back(std::string("FAULT_NO_MAP=") + log_name(*board));
        std::string named = board->name;
        for (const std::string& m : mode) named += " " + m;
        const BoardRun disturbed = run_on_log(*board, log, mode);
        // Told in short: a whole list in a message helps no one.
        std::string problems;
        if (disturbed.result.exit_code != plain.result.exit_code) {
          problems += " exit " + std::to_string(disturbed.result.exit_code);
        }
        if (disturbed.result.out != plain.result.out) problems += " standard output differs;";
        if (disturbed.result.err != plain.result.err) {
          problems += " standard error: " + disturbed.result.err.substr(0, 200) + ";";
        }
        for (size_t i = 0; i < board->files.size(); ++i) {
          if (disturbed.files[i] == plain.files[i]) continue;
          problems += " " + board->files[i] + " has " + std::to_string(rows(disturbed.files[i])) +
                      " of " + std::to_string(rows(plain.files[i])) + " rows;";
        }
        EXPECT_EQ("", problems) << named;
      }
    }
  }
}

// A display file of every kind of byte bbsview reads (text, the board's
// control bytes, AVATAR and ANSI commands, line ends, bells), long enough to
// cross its read pieces many times.
std::string make_display_file() {
  std::string bytes;
  for (int i = 0; bytes.size() < 600 * 1024; ++i) {
    bytes += "Line " + std::to_string(i) + " \x16\x01" + std::string(1, static_cast<char>(i % 128));
    bytes += "\x1b[" + std::to_string(i % 40) + ";" + std::to_string(i % 90) + "H\x1b[1;3" +
             std::to_string(i % 8) + "mtext\x07\x19x" + std::string(1, static_cast<char>(i % 30));
    bytes += i % 7 == 0 ? "\x0c" : "";
    bytes += "\x16\x08\x05\x20\r\n";
    // The AVATAR states the board keeps, patterns longer than it keeps,
    // clears of an area and of the rest of the screen.
    bytes += i % 5 == 0 ? "\x16\x09" "Ab\x16\x0e\x07" "c" : "";
    bytes += i % 11 == 0 ? "\x16\x19\x1a" + std::string(26, 'p') + "\x03" : "";
    bytes += i % 13 == 0 ? "\x16\x0c\x1e\x05\x07" "z\x16\x0f" : "";
  }
  return bytes;
}

// MECCA source of the words, colours, runs and an unclosed bracket at the end.
std::string make_mecca_file() {
  std::string source;
  for (int i = 0; source.size() < 300 * 1024; ++i) {
    source += "[white]Line " + std::to_string(i) + " [lightred on blue]x[cls]" +
              std::string(static_cast<size_t>(250 + i % 40), '-') + "\n";
  }
  return source + "end [yellow";
}

// bbsview, in each mode, reads through short reads and EINTR exactly what it
// reads undisturbed, and a file cut while it reads ends the run normally or
// with the read failure, never by a signal.
TEST(ShortReads, BbsviewReadsTheWholeFile) {
  const std::string bytes = make_display_file();
  const std::vector<std::vector<std::string>> kModes = {
      {"FAULT_SHORT_READ=half", "FAULT_EINTR=2"},
      {"FAULT_SHORT_READ=random", "FAULT_EINTR=5", "FAULT_SEED=3"},
      {"TRUNCATE_ON_READ=X.BBS", "TRUNCATE_AT=100000:80000"},
      {"TRUNCATE_ON_READ=X.BBS", "TRUNCATE_AT=70000:0"},
  };
  // The language given, told by the name (the bytes read to tell it are
  // kept and read on from), and MECCA source compiled.
  const std::vector<std::vector<std::string>> kArgs = {
      {"--avatar", "X.BBS"},
      {"--check", "--avatar", "X.BBS"},
      {"--html", "--avatar", "X.BBS", "-o", "web"},
      {"X.BBS"},
      {"--check", "X.MEC"},
      {"X.MEC"}};
  const std::string source = make_mecca_file();
  for (const std::vector<std::string>& args : kArgs) {
    TempDir dir;
    const std::string& file = args.back() == "X.MEC" ? source : bytes;
    const std::string name = args.back() == "X.MEC" ? "X.MEC" : "X.BBS";
    dir.write(name, file);
    testing_support::RunOptions plain_options;
    plain_options.cwd = dir.path();
    plain_options.env = preload_env(BIN_FAULT_INJECT);
    const RunResult plain = testing_support::run_program(BIN_BBSVIEW, args, plain_options);
    const std::string plain_page = args[0] == "--html" ? dir.read("web/X.BBS.html") : "";
    for (const std::vector<std::string>& mode : kModes) {
      const bool cut = mode[0].rfind("TRUNCATE_ON_READ=", 0) == 0;
      std::string named = args[0] + " " + name;
      for (const std::string& m : mode) named += " " + m;
      dir.write(name, file);
      testing_support::RunOptions options = plain_options;
      options.env.push_back("FAULT_PATH=" + name);
      for (std::string m : mode) {
        if (m == "TRUNCATE_ON_READ=X.BBS") m = "TRUNCATE_ON_READ=" + name;
        options.env.push_back(m);
      }
      const RunResult r = testing_support::run_program(BIN_BBSVIEW, args, options);
      if (cut) {
        EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1) << named << ": " << r.exit_code;
        EXPECT_GT(file.size(), dir.read(name).size()) << named << ": the cut never happened";
        continue;
      }
      EXPECT_EQ(plain.exit_code, r.exit_code) << named << ": " << r.err;
      EXPECT_TRUE(plain.out == r.out) << named << ": standard output differs";
      EXPECT_EQ(plain.err, r.err) << named;
      if (!plain_page.empty()) {
        EXPECT_TRUE(plain_page == dir.read("web/X.BBS.html")) << named << ": the page differs";
      }
    }
  }
}

// The log cut by another program while the mapped pass reads it: once the
// program has read up to a point (by a populate of the mapping, or by a
// read() across an area's end), the file is cut to a size.
TEST(LogCut, WhileReadGivesTheReadFailure) {
  constexpr long kMiB = 1024 * 1024;
  // The mapping is populated a quarter of a MiB at a time, up to where the
  // pass looks ahead; a cut to a point before that end and after the
  // reader leaves whole lines to pass over after pages that failed.
  const struct {
    const char* where;
    long at, to;
  } kCuts[] = {
      {"inside the first area, to 0", kMiB, 0},
      {"inside the first area, just behind what was populated", kMiB, kMiB - 64 * 1024},
      {"across the first area's end (read with read())", 2 * kMiB + 4096, 0},
      {"in a later area, just behind what was populated", 9 * kMiB + kMiB / 4,
       9 * kMiB + kMiB / 4 - 64 * 1024},
      {"in a later area, ahead of the reader", 9 * kMiB + kMiB / 4, 10 * kMiB},
  };
  const std::string log = make_log(12 * kMiB);
  for (const ProgramBoard* board : {&callers_board(), &veskar_board()}) {
    const bool is_callers = board->name == std::string("callers");
    for (const auto& cut : kCuts) {
      TempDir dir;
      board->make(dir);
      dir.write(log_name(*board), log);
      std::vector<std::string> old_files;
      for (const std::string& f : board->files) old_files.push_back(dir.read(f));
      std::vector<std::string> env = preload_env(BIN_FAULT_INJECT);
      env.push_back(std::string("TRUNCATE_ON_MAP=") + log_name(*board));
      env.push_back("TRUNCATE_AT=" + std::to_string(cut.at) + ":" + std::to_string(cut.to));
      RunResult r = run_board(*board, dir, env);
      const std::string named = std::string(board->name) + ", cut " + cut.where;
      ASSERT_EQ(static_cast<size_t>(cut.to), dir.read(log_name(*board)).size())
          << named << ": the cut never happened";
      const std::string reason = std::string(log_name(*board)) + ": " + std::strerror(EIO);
      EXPECT_EQ(is_callers ? 1 : 100, r.exit_code) << named << ": " << r.err;
      EXPECT_NE(std::string::npos, r.err.find(reason)) << named << ": " << r.err;
      if (!is_callers) {
        EXPECT_NE(std::string::npos, r.err.find("Runtime error 100 at read_log."))
            << named << ": " << r.err;
      }
      for (size_t i = 0; i < board->files.size(); ++i) {
        EXPECT_EQ(old_files[i], dir.read(board->files[i])) << named << ": " << board->files[i];
      }
    }
  }
}

}  // namespace
}  // namespace board_tests
