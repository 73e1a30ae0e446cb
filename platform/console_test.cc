#include "platform/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace platform {
namespace {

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
