#include "bbsview/view_file.h"

#include <gtest/gtest.h>

#include <string>

namespace bbsview {
namespace {

TEST(ViewFile, ProblemsOfADisplayFileNameTheirLineAndColumn) {
  RenderedFile r = render_file("ab\x07\r\n\x07"
                               "c\x1b[2J\x1b[2J\r\n\r\n\x06\x0e",
                               Language::kDisplayFile);
  const std::vector<Problem> kWant = {
      {1, 3, "the board carries out: bell"},
      {2, 1, "the board carries out: bell"},
      {2, 3, "the board carries out: ANSI cursor command"},
      {2, 7, "the board carries out: ANSI cursor command"},
      {4, 1, "the board carries out: hangup"},
  };
  EXPECT_EQ(kWant, r.problems);
}

TEST(ViewFile, MeccaSourceIsCompiledUpToItsLimitAndTheCutIsShown) {
  std::string source = "[white]Top\n";
  for (size_t i = 0; i < kMeccaSourceLimit / 2; ++i) source += "ab";  // no run the compiler folds
  RenderedFile r = render_file(source, Language::kDetect);
  ASSERT_EQ(Language::kMecca, r.language);
  ASSERT_EQ(1u, r.problems.size());
  // The limit falls on line 2, 11 bytes (line 1) before the end of the letters.
  EXPECT_EQ((Problem{2, static_cast<int>(kMeccaSourceLimit) - 10,
                     "cut here: bbsview compiles the first 256 KB of MECCA source"}),
            r.problems[0]);
  EXPECT_EQ("Top", r.grid.text(1));
  EXPECT_EQ(source.substr(11, kColumns), r.grid.text(2));
  EXPECT_EQ("\xAEthe rest of the file is not shown\xAF",
            r.grid.text(static_cast<int>(r.grid.rows().size()) - 1));

  source.resize(kMeccaSourceLimit);
  EXPECT_TRUE(render_file(source, Language::kMecca).problems.empty());
}

}  // namespace
}  // namespace bbsview
