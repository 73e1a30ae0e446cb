#include "callers/mecca_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/display_file.h"
#include "terminal/console.h"
#include "testing/temp_dir.h"

namespace callers {
namespace {

using testing_support::TempDir;

// Where the console of one rendering writes: a pipe, or a raw pseudo-terminal
// (on which the console flushes every row).
enum class Sink { kPipe, kTerminal };

struct Rendered {
  std::string file;
  std::string console;
};

std::string read_all(int fd) {
  std::string got;
  char buf[512];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  return got;
}

// Opens a pseudo-terminal whose slave passes bytes unchanged; returns false
// when the machine has none.
bool open_raw_pty(int* master, int* slave) {
  *master = posix_openpt(O_RDWR | O_NOCTTY);
  if (*master < 0 || grantpt(*master) != 0 || unlockpt(*master) != 0) return false;
  *slave = open(ptsname(*master), O_RDWR | O_NOCTTY);
  if (*slave < 0) return false;
  termios t{};
  tcgetattr(*slave, &t);
  cfmakeraw(&t);
  return tcsetattr(*slave, TCSANOW, &t) == 0;
}

// Returns the bytes that one row gives the display file and a console of the
// kind asked for.
Rendered render(const CallRow& row, bool translate, platform::ConsoleMode mode, Sink sink) {
  TempDir dir;
  int read_end = -1, write_end = -1;
  if (sink == Sink::kPipe) {
    int fds[2];
    EXPECT_EQ(0, pipe(fds));
    read_end = fds[0];
    write_end = fds[1];
  } else {
    EXPECT_TRUE(open_raw_pty(&read_end, &write_end));
  }
  ControlSettings settings;
  platform::DisplayFile file;
  EXPECT_TRUE(file.create(dir.file("rows.mec")).ok());
  {
    terminal::Console console(write_end, translate, mode);
    MeccaOutput out(settings, console, file);
    out.write_row(row);
  }
  close(write_end);
  EXPECT_TRUE(file.commit().ok());
  Rendered r{dir.read("rows.mec"), read_all(read_end)};
  close(read_end);
  return r;
}

struct Case {
  CallRow row;
  const char* file;     // the row in the display file
  const char* console;  // on a console that is not UTF-8
  const char* utf8;     // on a UTF-8 console; nullptr: as `console`
};

const std::string kName36 = "A Caller With A Name Of Thirty-Six C";

const Case kCases[] = {
    {{0, "Mar", 0, 0, "Ann", "1", "0"},
     "[green] 0-Mar  0:00  [lightgreen]Ann                                   [green]       1"
     "             0\r\n",
     " 0-Mar  0:00  Ann                                          1             0\n",
     nullptr},
    {{9, "Mar", 9, 9, "Ann", "12345678", "1234567"},
     "[green] 9-Mar  9:09  [lightgreen]Ann                                   [green]12345678"
     "       1234567\r\n",
     " 9-Mar  9:09  Ann                                   12345678       1234567\n",
     nullptr},
    {{10, "Mar", 10, 10, "Ann", "", ""},
     "[green]10-Mar 10:10  [lightgreen]Ann                                   [green]        "
     "              \r\n",
     "10-Mar 10:10  Ann                                                         \n",
     nullptr},
    {{99, "Dec", 99, 99, kName36, "7", "60"},
     "[green]99-Dec 99:99  [lightgreen]A Caller With A Name Of Thirty-Six C  [green]       7"
     "            60\r\n",
     "99-Dec 99:99  A Caller With A Name Of Thirty-Six C         7            60\n",
     nullptr},
    // A column of "-9" in the log; wider numbers than the log's columns hold keep every digit.
    {{-9, "Mar", -9, -9, "Ann", "1", "0"},
     "[green]-9-Mar -9:-9  [lightgreen]Ann                                   [green]       1"
     "             0\r\n",
     "-9-Mar -9:-9  Ann                                          1             0\n",
     nullptr},
    {{100, "Mar", -10, 5, "Ann", "1", "0"},
     "[green]100-Mar -10:05  [lightgreen]Ann                                   [green]       1"
     "             0\r\n",
     "100-Mar -10:05  Ann                                          1             0\n",
     nullptr},
    {{-2147483647 - 1, "Mar", 2147483647, -2147483647 - 1, "Ann", "1", "0"},
     "[green]-2147483648-Mar 2147483647:-2147483648  [lightgreen]Ann                          "
     "         [green]       1             0\r\n",
     "-2147483648-Mar 2147483647:-2147483648  Ann                                          1    "
     "         0\n",
     nullptr},
    // Longer than the columns: nothing is cut, nothing padded.
    {{5, "Mar", 14, 32, kName36 + "hars, and more", "123456789", "12345678"},
     "[green] 5-Mar 14:32  [lightgreen]A Caller With A Name Of Thirty-Six Chars, and more  "
     "[green]123456789       12345678\r\n",
     " 5-Mar 14:32  A Caller With A Name Of Thirty-Six Chars, and more  123456789       "
     "12345678\n",
     nullptr},
    // A bracket is doubled in the file and counts once in the width.
    {{5, "[ar", 14, 32, "[hangup] Eve", "[12]", "[5"},
     "[green] 5-[[ar 14:32  [lightgreen][[hangup] Eve                          [green]    [[12]"
     "            [[5\r\n",
     " 5-[ar 14:32  [hangup] Eve                              [12]            [5\n",
     nullptr},
    // Control bytes are blanks on both outputs.
    {{5, "M\x1b\x7f", 14, 32,
      "\x1b[2J\x07"
      "Bob\r\n",
      "1\t2", std::string("5\0", 2)},
     "[green] 5-M   14:32  [lightgreen] [[2J Bob                              [green]     1 2"
     "            5 \r\n",
     " 5-M   14:32   [2J Bob                                   1 2            5 \n",
     nullptr},
    // Off UTF-8 (where bytes 128-159 are C1 controls) every byte 128-255 is its
    // ASCII look-alike; on UTF-8 every byte is its glyph.
    {{5, "M\x84r", 14, 32,
      "J\x81rgen \x9b"
      "2J\xe1\xff",
      "\x80", "\xc4\x9f"},
     "[green] 5-M\x84r 14:32  [lightgreen]J\x81rgen \x9b"
     "2J\xe1\xff"
     "                          [green]       \x80            \xc4\x9f\r\n",
     " 5-Mar 14:32  Jurgen c2JB                                  C            -f\n",
     " 5-M\xc3\xa4r 14:32  J\xc3\xbcrgen \xc2\xa2"
     "2J\xc3\x9f\xc2\xa0"
     "                                 \xc3\x87            \xe2\x94\x80\xc6\x92\n"},
};

TEST(MeccaOutput, RowBytesOnEveryKindOfConsole) {
  struct Kind {
    bool translate;
    platform::ConsoleMode mode;
    Sink sink;
  };
  const Kind kKinds[] = {
      {false, platform::ConsoleMode::kTerminal, Sink::kPipe},
      {true, platform::ConsoleMode::kTerminal, Sink::kPipe},
      {false, platform::ConsoleMode::kTerminal, Sink::kTerminal},
      {true, platform::ConsoleMode::kTerminal, Sink::kTerminal},
      {false, platform::ConsoleMode::kNoColour, Sink::kPipe},
      {false, platform::ConsoleMode::kPlain, Sink::kPipe},  // cron: plain lines
      {true, platform::ConsoleMode::kPlain, Sink::kPipe},
  };
  for (const Case& c : kCases) {
    for (const Kind& k : kKinds) {
      Rendered r = render(c.row, k.translate, k.mode, k.sink);
      std::string label = c.row.user_name + " translate=" + std::to_string(k.translate) +
                          " mode=" + std::to_string(static_cast<int>(k.mode)) +
                          " terminal=" + std::to_string(k.sink == Sink::kTerminal);
      EXPECT_EQ(c.file, r.file) << label;
      EXPECT_EQ((k.translate && c.utf8) ? c.utf8 : c.console, r.console) << label;
    }
  }
}

}  // namespace
}  // namespace callers
