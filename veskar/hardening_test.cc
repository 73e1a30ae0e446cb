// veskar on a real board: inputs that are no files, lists named like the
// board's own files, the line the board is still writing, two runs at once,
// and caller names on a console that is not UTF-8.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "testing/console_locales.h"
#include "testing/pty_terminal.h"
#include "testing/run_program.h"
#include "text/cp437.h"
#include "veskar/settings.h"
#include "veskar/veskar_test_board.h"

namespace veskar {
namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using veskar_board::block;
using veskar_board::Board;
using veskar_board::call;
using veskar_board::colour;
using veskar_board::line;
using veskar_board::user_bytes;

constexpr char kLocked[] =
    "veskar: VESKAR.CFG: still in use by another run of veskar after 5 seconds; nothing written\n";

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

void make_fifo(const Board& b, const char* name) {
  std::remove(b.dir().file(name).c_str());
  ASSERT_EQ(0, mkfifo(b.dir().file(name).c_str(), 0600)) << name;
}

// Each would block in open() for ever if it were opened as a file.
TEST(VeskarHardening, AFifoAsAnInputDoesNotHangTheRun) {
  {
    Board b;
    b.write_settings();
    b.dir().write("misc/TODAY.BBS", "previous list");
    make_fifo(b, "max/MAX.LOG");
    RunResult r = b.run();
    EXPECT_EQ(1, r.exit_code);
    EXPECT_NE(std::string::npos,
              r.out.find("\aMaximus LOG file \"" + b.dir().path() + "\\max\\MAX.LOG\"not found!\n"))
        << r.out;
    EXPECT_EQ("veskar: " + b.dir().path() + "/max/MAX.LOG: Not a regular file\n", r.err);
    EXPECT_EQ("previous list", b.today());
  }
  {
    // The user file counts as unreadable, as a missing one: empty location, 0 calls.
    Board b;
    b.write_settings();
    b.dir().write("max/MAX.LOG", block("20 Dec", "09:00:00", "09:01:00", "Ann Lee", 0) +
                                     block("20 Dec", "10:00:00", "10:01:00", "Bo Ek", 1) + "x\r\n");
    make_fifo(b, "max/User.BBS");
    RunResult r = b.run({"/ULIST"});
    EXPECT_EQ(0, r.exit_code) << r.err;
    EXPECT_EQ("veskar: " + b.dir().path() + "/max/User.BBS: Not a regular file\n", r.err)
        << "said once for both lists";
    EXPECT_NE(std::string::npos,
              b.today().find(colour(11) + "Ann Lee" + std::string(20, ' ') + colour(14) +
                             std::string(28, ' ') + colour(15) + "09:00:00      1        0\r\n"));
    EXPECT_EQ(2u, count_of(b.today(), colour(14) + std::string(28, ' ')));
    EXPECT_EQ(std::string::npos, b.dir().read("misc/USERLIST.BBS").find(colour(11)))
        << "no user listed";
  }
  {
    // No form is filled in for a settings file that could never be saved.
    Board b;
    b.dir().write("max/MAX.LOG", "x\r\n");
    make_fifo(b, "VESKAR.CFG");
    RunResult r = b.run();
    EXPECT_EQ(5, r.exit_code);
    EXPECT_EQ("veskar: VESKAR.CFG: Not a regular file\nveskar: Runtime error 5 at read_settings.\n", r.err);
    EXPECT_EQ(std::string::npos, r.out.find("Setup"));
    EXPECT_FALSE(b.dir().exists("misc/TODAY.BBS"));
  }
}

TEST(VeskarHardening, NoListIsWrittenOverAFileTheRunReads) {
  struct Case {
    const char* what;
    void (*arrange)(Board&);
    std::vector<std::string> args;
    const char* input;      // the file that must stay, relative to the board
    const char* complaint;  // after "veskar: "
  };
  const Case kCases[] = {
      {"callers list over User.BBS (letter case aside)",
       [](Board& b) {
         b.settings().maximus_dir = "max/";
         b.settings().output_dir = "max/";
         b.settings().callers_file_name = "USER";
       },
       {},
       "max/User.BBS",
       "max/USER.BBS: is the user file User.BBS"},
      {"user list over the log",
       [](Board& b) {
         b.settings().maximus_dir = "max\\";
         b.settings().output_dir = "max\\";
         b.settings().log_file_name = "USERLIST.BBS";
         b.dir().write("max/USERLIST.BBS", "x\r\n");
       },
       {"/ULIST"},
       "max/USERLIST.BBS",
       "max\\USERLIST.BBS: is the Maximus LOG file USERLIST.BBS"},
      {"callers list linked to the settings",
       [](Board& b) {
         ASSERT_EQ(0, symlink("../VESKAR.CFG", b.dir().file("misc/TODAY.BBS").c_str()));
       },
       {},
       "VESKAR.CFG",
       "%DIR%/misc/TODAY.BBS: is the settings file VESKAR.CFG"},
  };
  for (const Case& c : kCases) {
    Board b;
    b.dir().write("max/MAX.LOG", block("20 Dec", "09:00:00", "09:01:00", "Ann Lee", 0) + "x\r\n");
    c.arrange(b);
    b.write_settings();
    std::string input = b.dir().read(c.input);
    std::string settings = b.dir().read("VESKAR.CFG");
    RunResult r = b.run(c.args);
    EXPECT_EQ(1, r.exit_code) << c.what;
    EXPECT_NE(std::string::npos, r.out.find("\aSomething wrong with output path or file! \n"))
        << c.what;
    std::string complaint = c.complaint;
    if (size_t at = complaint.find("%DIR%"); at != std::string::npos) {
      complaint.replace(at, 5, b.dir().path());
    }
    EXPECT_EQ("veskar: " + complaint + "\n", r.err) << c.what;
    EXPECT_TRUE(input == b.dir().read(c.input)) << c.what << ": " << c.input << " was changed";
    EXPECT_TRUE(settings == b.dir().read("VESKAR.CFG")) << c.what << ": settings changed";
    EXPECT_FALSE(b.dir().exists("max/TODAY.BBS")) << c.what << ": nothing is written";
  }
}

// The board writes the log as calls go on: a line without its line end yet
// is not read, so it can't end the call before it.
TEST(VeskarHardening, TheLineTheBoardIsStillWritingIsNotRead) {
  Board b;
  b.write_settings();
  std::string before = block("19 Dec", "10:00:00", "10:10:00", "Old Caller", 0);
  std::string log = before + call("20 Dec", "12:00:00", "Ann Lee", 0) +
                    line("20 Dec", "12:00:00", "Given 60 minutes") +
                    line("20 Dec", "12:05:00", "Ann Lee off-line. Calls=1, Len=5, Today=5");
  b.dir().write("max/MAX.LOG", log + "+ 20 Dec 12:0");
  ASSERT_EQ(0, b.run().exit_code);
  EXPECT_NE(std::string::npos, b.today().find("12:00:00      5       12\r\n")) << b.today();
  EXPECT_EQ(static_cast<int32_t>(before.size()), b.saved().log_offset);
}

// Writes the settings of `b` and a log that holds no call; returns the
// options that run veskar on a terminal in it by the real clock.
testing_support::PtyOptions quiet_board(Board& b) {
  b.write_settings();
  b.dir().write("max/MAX.LOG", "x\r\n");
  testing_support::PtyOptions po;
  po.cwd = b.dir().path();
  return po;
}

// Drives the setup form through standard input: the sysop's name replaced,
// every other field kept, then yes.
constexpr char kNewSysop[] = "New Sysop\r\r\r\r\r\r\ry";

TEST(VeskarHardening, ASecondRunGivesUpWhileTheFirstHoldsTheSettings) {
  Board b;
  testing_support::PtyOptions po = quiet_board(b);
  std::string settings = b.dir().read("VESKAR.CFG");
  testing_support::PtyProgram first(BIN_VESKAR, {"/SETUP"}, po);
  ASSERT_TRUE(first.wait_for_text("Sys Op")) << first.screen_text();  // in the form

  RunOptions o = b.options(nullptr);
  o.input = kNewSysop;
  auto start = std::chrono::steady_clock::now();
  RunResult second = testing_support::run_program(BIN_VESKAR, {"/SETUP"}, o);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(1, second.exit_code);
  EXPECT_EQ(kLocked, second.err);
  EXPECT_GE(waited, std::chrono::milliseconds(4900));
  EXPECT_EQ(std::string::npos, second.out.find("Setup")) << "no form";
  EXPECT_TRUE(settings == b.dir().read("VESKAR.CFG"));
  EXPECT_FALSE(b.dir().exists("misc/TODAY.BBS"));
  first.kill(SIGTERM);
  EXPECT_EQ(128 + SIGTERM, first.wait_exit());
}

// A run that read the settings before another's /SETUP saved them must not
// save its old copy over them at its end: the later run waits its turn.
TEST(VeskarHardening, ARunThatStartedEarlierDoesNotUndoASetupSave) {
  Board b;
  testing_support::PtyOptions po = quiet_board(b);
  std::string marker = b.dir().file("sync-begun");
  // Each of its four syncs (list, directory, settings, directory) is slow.
  po.env = {std::string("LD_PRELOAD=") + BIN_SLOW_SYNC, "SLOW_SYNC_MS=600",
            "SLOW_SYNC_MARKER=" + marker};
  testing_support::PtyProgram earlier(BIN_VESKAR, {}, po);
  ASSERT_TRUE(earlier.wait_until([&] { return access(marker.c_str(), F_OK) == 0; }));

  RunOptions o = b.options(nullptr);
  o.input = kNewSysop;
  RunResult later = testing_support::run_program(BIN_VESKAR, {"/SETUP"}, o);
  EXPECT_EQ(0, later.exit_code) << later.err;
  EXPECT_EQ(0, earlier.wait_exit());
  EXPECT_EQ("New Sysop", b.saved().sysop_name);
}

TEST(VeskarHardening, CallerNamesOnAConsoleThatIsNotUtf8) {
  // 155 is an 8-bit CSI to many terminals; in code page 437 it is a cent sign.
  const std::string name =
      "Jo\x9b"
      "Ek";
  for (const auto& [locale, shown] :
       testing_support::on_both_consoles("JocEk", text::cp437_to_utf8(name))) {
    Board b;
    b.write_settings();
    b.dir().write("max/User.BBS", user_bytes(name, "Town\x9b", 3, ""));
    b.dir().write("max/MAX.LOG", block("20 Dec", "09:00:00", "09:01:00", name, 0) + "x\r\n");
    RunOptions o = b.options();
    o.env = {locale};
    RunResult r = testing_support::run_program(BIN_VESKAR, {"/ULIST"}, o);
    ASSERT_EQ(0, r.exit_code) << locale;
    EXPECT_NE(std::string::npos, r.out.find("Processing Maximus LOG file -> " + shown + "  "))
        << locale;
    EXPECT_NE(std::string::npos, r.out.find("Processing user file -> " + shown + "  ")) << locale;
    EXPECT_EQ(std::string::npos, r.out.find('\x9b')) << locale;
    // The display files keep the code page 437 letter.
    EXPECT_NE(std::string::npos, b.today().find(colour(11) + name)) << locale;
    EXPECT_NE(std::string::npos, b.today().find("Town\x9b")) << locale;
    EXPECT_NE(std::string::npos, b.dir().read("misc/USERLIST.BBS").find(colour(11) + name))
        << locale;
  }
}

}  // namespace
}  // namespace veskar
