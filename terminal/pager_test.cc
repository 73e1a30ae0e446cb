#include "terminal/pager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terminal {
namespace {

TEST(Pager, PagerIsSplitOnBlanksWithoutAShell) {
  using Words = std::vector<std::string>;
  EXPECT_EQ((Words{"less", "-R"}), pager_command(nullptr));
  EXPECT_EQ((Words{"most"}), pager_command("most"));
  EXPECT_EQ((Words{"less", "-R", "'-P", "x'"}), pager_command("  less\t-R '-P x'"));
  EXPECT_EQ(Words{}, pager_command(""));
  EXPECT_EQ(Words{}, pager_command("  "));
  EXPECT_EQ(Words{}, pager_command("cat"));
}

TEST(Pager, TextThatFitsTheScreenGoesStraightOut) {
  std::string out;
  PagedOutput paged([&](std::string_view t) { out += t; }, 3, {"no-such-pager-here"});
  paged.write("a\nb\n");
  paged.write("c\n");
  EXPECT_EQ("", out);  // held until the end
  EXPECT_EQ("", paged.finish());
  EXPECT_EQ("a\nb\nc\n", out);

  // One line more starts the pager; one that cannot start is told and the text comes out.
  out.clear();
  PagedOutput longer([&](std::string_view t) { out += t; }, 3, {"no-such-pager-here"});
  longer.write("a\nb\nc\nd\n");
  longer.write("e\n");
  EXPECT_EQ("cannot start the pager no-such-pager-here: No such file or directory",
            longer.finish());
  EXPECT_EQ("a\nb\nc\nd\ne\n", out);
}

}  // namespace
}  // namespace terminal
