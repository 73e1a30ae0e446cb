// The built program on a real board: what stands at the names it reads and
// writes, the line the board is still writing, caller text on the console,
// long names, and root's nightly batch.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/console_locales.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;

const std::string kLog =
    "+  5 Mar 14:02:11 MAX1 A. User calling (U#=12)\r\n"
    "+  5 Mar 14:32:40 MAX1 A. User off-line. Calls=123, Len=5, Today=5\r\n";

// Runs the program in `dir` on 5 March; a run that hangs is stopped after a
// while and ends with 124.
RunResult run_callers(const TempDir& dir, const std::vector<std::string>& env = {}) {
  return testing_support::run_in(dir.path(), "timeout", {"20", BIN_CALLERS},
                                 {.faketime = "2026-03-05 15:00:00", .env = env});
}

// Returns the list that an ordinary run writes for `log`.
std::string list_for(const std::string& log) {
  TempDir dir;
  dir.write("max.log", log);
  RunResult r = run_callers(dir);
  EXPECT_EQ(0, r.exit_code) << r.err;
  return dir.read("misccallers.mec");
}

// What stands at a name that is no regular file: a FIFO, or (as root) a
// character device like the one a `callers /dev/null` line names.
enum class Special { kFifo, kDevice };

// Makes `name` in `dir`; false when this user may not (a device needs root).
bool make_special(const TempDir& dir, const std::string& name, Special kind) {
  if (kind == Special::kFifo) return mkfifo(dir.file(name).c_str(), 0644) == 0;
  if (geteuid() != 0) return false;
  return mknod(dir.file(name).c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

bool still_special(const TempDir& dir, const std::string& name, Special kind) {
  struct stat st;
  if (lstat(dir.file(name).c_str(), &st) != 0) return false;
  if (kind == Special::kFifo) return S_ISFIFO(st.st_mode);
  return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
}

TEST(CallersOnABoard, NoFileAtTheDisplayPathIsNeverReplaced) {
  for (Special kind : {Special::kFifo, Special::kDevice}) {
    TempDir dir;
    dir.write("max.log", kLog);
    dir.write("callers.ctl", "callers board.lst\r\n");
    if (!make_special(dir, "board.lst", kind)) {
      ASSERT_EQ(Special::kDevice, kind);
      continue;  // devices only as root
    }
    RunResult r = run_callers(dir);
    EXPECT_EQ(1, r.exit_code);
    EXPECT_EQ("callers: board.lst: Not a regular file\n", r.err);
    EXPECT_EQ("", r.out);
    EXPECT_TRUE(still_special(dir, "board.lst", kind));
    EXPECT_EQ((std::vector<std::string>{"board.lst", "callers.ctl", "max.log"}), dir.names());
  }
}

TEST(CallersOnABoard, LogThatIsNoFileIsRefusedAtOnce) {
  struct Case {
    const char* ctl;
    bool fifo;  // max.log is a FIFO
    const char* err;
  };
  const Case kCases[] = {
      {"", true,
       "callers: max.log: Not a regular file\n"
       "callers: callers.ctl: No such file or directory; the defaults applied (max.log, "
       "misccallers.mec, 24 hours)\n"},
      {"maxlog /dev/zero\r\n", false, "callers: /dev/zero: Not a regular file\n"},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    dir.write("misccallers.mec", "old");
    if (*c.ctl) dir.write("callers.ctl", c.ctl);
    if (c.fifo) {
      ASSERT_EQ(0, mkfifo(dir.file("max.log").c_str(), 0644));
    }
    RunResult r = run_callers(dir);
    EXPECT_EQ(1, r.exit_code) << c.err;
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ("", r.out) << c.err;
    EXPECT_EQ("old", dir.read("misccallers.mec")) << c.err;
  }
}

TEST(CallersOnABoard, ControlFileThatIsAFifoIsIgnored) {
  TempDir dir;
  dir.write("max.log", kLog);
  ASSERT_EQ(0, mkfifo(dir.file("callers.ctl").c_str(), 0644));
  RunResult r = run_callers(dir);
  EXPECT_EQ(0, r.exit_code);
  EXPECT_EQ("callers: callers.ctl: Not a regular file; ignored, the defaults apply\n", r.err);
  EXPECT_EQ(list_for(kLog), dir.read("misccallers.mec"));
}

TEST(CallersOnABoard, DisplayFileOverAnInputIsRefused) {
  struct Case {
    const char* ctl;
    const char* link;  // a link named list.mec to max.log, when set
    const char* err;
  };
  const Case kCases[] = {
      {"callers MAX.LOG\r\n", nullptr, "callers: MAX.LOG: Same file as the system log max.log\n"},
      {"maxlog logs\\max.log\r\ncallers list.mec\r\n", "logs/max.log",
       "callers: list.mec: Same file as the system log logs\\max.log\n"},
      {"callers Callers.Ctl\r\n", nullptr,
       "callers: Callers.Ctl: Same file as the control file callers.ctl\n"},
  };
  for (const Case& c : kCases) {
    TempDir dir;
    std::string log_name = c.link ? c.link : "max.log";
    dir.write(log_name, kLog);
    dir.write("callers.ctl", c.ctl);
    if (c.link) {
      ASSERT_EQ(0, symlink(c.link, dir.file("list.mec").c_str()));
    }
    RunResult r = run_callers(dir);
    EXPECT_EQ(1, r.exit_code) << c.ctl;
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ("", r.out) << c.ctl;
    EXPECT_EQ(kLog, dir.read(log_name)) << c.ctl;
    EXPECT_EQ(c.ctl, dir.read("callers.ctl"));
  }
}

TEST(CallersOnABoard, LineStillBeingWrittenIsNotRead) {
  // B. User's call is closed by a line the board has not finished yet.
  const std::string done = kLog + "+  5 Mar 14:40:00 MAX1 B. User calling (U#=7)\r\n";
  const std::string cut = "+  5 Mar 14:50:00 MAX1 B. User off-line. Calls=131, Len=14, Tod";
  EXPECT_EQ(list_for(done), list_for(done + cut));
  EXPECT_EQ(list_for(done), list_for(done + cut + "\r"));
  // Once its LF is there, the line counts.
  EXPECT_NE(std::string::npos, list_for(done + cut + "\r\n").find("B. User"));
}

TEST(CallersOnABoard, CallerTextOnAConsoleThatIsNotUtf8) {
  // 0x9B is an 8-bit CSI to many terminals, 0x85 a C1 control; 0xA0 is none.
  TempDir dir;
  dir.write("max.log",
            "+  5 Mar 14:02:11 MAX1 Ev\x9B"
            "e\xA0 calling (U#=12)\r\n"
            "+  5 Mar 14:32:40 MAX1 Ev\x9B"
            "e\xA0 off-line. Calls=1\x85, Len=\x9B"
            "5, Today=5\r\n");
  const std::string file_row =
      "[green] 5-Mar 14:32  [lightgreen]Ev\x9B"
      "e\xA0" +
      std::string(31, ' ') + "  [green]      1\x85       " +
      "     \x9B"
      "5\r\n";
  // Code page 437 is shown as UTF-8 on UTF-8, elsewhere as ASCII look-alikes: 0x9B is a
  // cent sign, "c".
  const auto kConsoles = testing_support::on_both_consoles(
      " 5-Mar 14:32  Evcea" + std::string(31, ' ') + "        1a       " + "     c5\n",
      " 5-Mar 14:32  Ev\u00A2e\u00E1" + std::string(31, ' ') + "        1\u00E0       " +
          "     \u00A25\n");
  for (const auto& [lang, console_row] : kConsoles) {
    for (std::string level : {"avx512", "avx2", "sse2"}) {
      RunResult r = run_callers(dir, {lang, "BOARD_SIMD=" + level});
      ASSERT_EQ(0, r.exit_code) << r.err;
      EXPECT_NE(std::string::npos, r.out.find(console_row)) << lang << level << "\n" << r.out;
      EXPECT_NE(std::string::npos, dir.read("misccallers.mec").find(file_row)) << lang << level;
    }
  }
}

TEST(CallersOnABoard, LongDisplayNamesAreWritten) {
  for (size_t length : {249u, 255u}) {
    TempDir dir;
    std::string name = std::string(length - 4, 'n') + ".mec";
    dir.write("max.log", kLog);
    dir.write("callers.ctl", "callers " + name + "\r\n");
    RunResult r = run_callers(dir);
    EXPECT_EQ(0, r.exit_code) << length << ": " << r.err;
    EXPECT_EQ(list_for(kLog), dir.read(name)) << length;
    EXPECT_EQ((std::vector<std::string>{"callers.ctl", "max.log", name}), dir.names());
  }
}

TEST(CallersOnABoard, LinkAtTheDisplayPathWritesItsTarget) {
  for (bool dangling : {false, true}) {
    TempDir dir;
    dir.write("max.log", kLog);
    dir.write("board/keep", "");
    if (!dangling) dir.write("board/recent.mec", "old");
    ASSERT_EQ(0, symlink("board/recent.mec", dir.file("misccallers.mec").c_str()));
    RunResult r = run_callers(dir);
    EXPECT_EQ(0, r.exit_code) << r.err;
    EXPECT_EQ(list_for(kLog), dir.read("board/recent.mec")) << dangling;
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("misccallers.mec"), ec)) << dangling;
  }
}

TEST(CallersOnABoard, RootsBatchKeepsTheBoardsOwnerAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  TempDir dir;
  dir.write("max.log", kLog);
  dir.write("misccallers.mec", "old");
  ASSERT_EQ(0, chown(dir.file("misccallers.mec").c_str(), 1234, 1234));
  ASSERT_EQ(0, chmod(dir.file("misccallers.mec").c_str(), 0600));
  RunResult r = run_callers(dir);
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(list_for(kLog), dir.read("misccallers.mec"));
  struct stat st;
  ASSERT_EQ(0, stat(dir.file("misccallers.mec").c_str(), &st));
  EXPECT_EQ(1234u, st.st_uid);
  EXPECT_EQ(1234u, st.st_gid);
  EXPECT_EQ(0600u, st.st_mode & 07777);
}

}  // namespace
