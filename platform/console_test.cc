#include "platform/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace platform {
namespace {

TEST(Console, Cp437GlyphsBecomeUtf8) {
  EXPECT_EQ("\xe2\x88\x99", cp437_to_utf8("\xf9"));  // small bullet
  EXPECT_EQ("\xe2\x94\x80", cp437_to_utf8("\xc4"));  // horizontal line
  EXPECT_EQ("\xc3\xbc", cp437_to_utf8("\x81"));      // u-umlaut
  EXPECT_EQ("\xc2\xa0", cp437_to_utf8("\xff"));      // no-break space
  EXPECT_EQ("\x1b[2J ok\r\n", cp437_to_utf8("\x1b[2J ok\r\n"));
}

std::string through_console(bool translate, std::string_view bytes) {
  int fds[2];
  EXPECT_EQ(0, pipe(fds));
  {
    Console console(fds[1], translate);
    console.write(bytes);
  }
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

}  // namespace
}  // namespace platform
