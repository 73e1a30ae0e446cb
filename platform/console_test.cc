/*
 * Sends bytes through a Console into a pipe and compares what comes out at the other end, with
 * translation on and off, for the program's own text and for caller text.
 */
#include "platform/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace platform {
namespace {

std::string through_console(bool translate, std::string_view bytes, bool caller_text = false) {
  int fds[2];
  EXPECT_EQ(0, pipe(fds));
  {
    Console console(fds[1], translate);
    if (caller_text) {
      console.write_caller_text(bytes);
    } else {
      console.write(bytes);
    }
  }
  // The console has gone out of scope by now and given out what it buffered. This end must be
  // closed before the loop below, or read() would wait for more instead of returning 0.
  close(fds[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  return got;
}

TEST(Console, TranslatesOnlyWhenAsked) {
  EXPECT_EQ("\xe2\x94\x80", through_console(true, "\xc4"));
  EXPECT_EQ("\xc4", through_console(false, "\xc4"));
}

// 155 is an 8-bit CSI to many terminals: caller text never sends 127-159 raw.
TEST(Console, CallerTextShowsC1BytesAsQuestionMarksOffUtf8) {
  // The literal is split after \x9b because a hex escape takes in the hex digits that follow it,
  // here the 2.
  EXPECT_EQ("Ann ?2J?\xa0\xff", through_console(false,
                                                "Ann \x9b"
                                                "2J\x7f\xa0\xff",
                                                true));
  EXPECT_EQ("\x80\x9f", through_console(false, "\x80\x9f"));   // the program's own text
  EXPECT_EQ("\xc2\xa2", through_console(true, "\x9b", true));  // a glyph on UTF-8
}

}  // namespace
}  // namespace platform
