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
      {4, 1, "the board carries out: hangup"},
  };
  EXPECT_EQ(kWant, r.problems);
}

TEST(ViewFile, MeccaSourceIsCompiledUpToItsLimitAndTheCutIsShown) {
  std::string source = "[white]Top\n" + std::string(kMeccaSourceLimit, 'a');
  RenderedFile r = render_file(source, Language::kDetect);
  ASSERT_EQ(Language::kMecca, r.language);
  ASSERT_EQ(1u, r.problems.size());
  // The limit falls on line 2, 11 bytes (line 1) before the end of the a's.
  EXPECT_EQ((Problem{2, static_cast<int>(kMeccaSourceLimit) - 10,
                     "cut here: bbsview compiles the first 256 KB of MECCA source"}),
            r.problems[0]);
  EXPECT_EQ("Top", r.grid.text(1));
  EXPECT_EQ(std::string(kColumns, 'a'), r.grid.text(2));
  EXPECT_EQ("\xAEthe rest of the file is not shown\xAF",
            r.grid.text(static_cast<int>(r.grid.rows().size()) - 1));

  source.resize(kMeccaSourceLimit);
  EXPECT_TRUE(render_file(source, Language::kMecca).problems.empty());
}

TEST(ViewFile, TheNameTellsTheLanguageBeforeTheContent) {
  struct Case {
    const char* name;
    Language want;
  };
  const Case kCases[] = {
      {"Misc/u.mec", Language::kMecca},
      {"U.MEC", Language::kMecca},
      {"TODAY.BBS", Language::kDisplayFile},
      {"today.bbs", Language::kDisplayFile},
      {"x.Gbs", Language::kDisplayFile},
      {"x.rbs", Language::kDisplayFile},
      {"notes.txt", Language::kDetect},
      {"Misc.mec/TODAY", Language::kDetect},
      {"bbs", Language::kDetect},
      {".mec.d/x", Language::kDetect},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.want, language_by_name(c.name)) << c.name;
}

TEST(ViewFile, ContentTellsTheLanguageInOneReading) {
  struct Case {
    std::string bytes;
    Language want;
  };
  const Case kCases[] = {
      {"[white]Hello", Language::kMecca},
      {"plain text [yelow]", Language::kDisplayFile},  // no word MECCA knows
      {"[white]\x16\x01\x0f", Language::kDisplayFile},
      {"", Language::kDisplayFile},
      {std::string(kMeccaSourceLimit + 10, 'a') + "\x01[white]", Language::kDisplayFile},
      {"[white]" + std::string(kMeccaSourceLimit, 'a') + "\x01", Language::kMecca},
  };
  for (const Case& c : kCases) {
    StringSource source(c.bytes);
    std::string kept;
    EXPECT_EQ(c.want, detect_language_keeping(&source, &kept)) << c.bytes.substr(0, 20);
    // What was kept and what is left give the file whole.
    PrefixedSource again(kept, &source);
    std::string whole;
    while (again.read_more(&whole)) {
    }
    EXPECT_EQ(c.bytes, whole) << c.bytes.substr(0, 20);
  }
}

TEST(ViewFile, ClearScreenByByteOrAnsiIsJudgedAlike) {
  EXPECT_TRUE(render_file("a\x0c"
                          "b\x1b[2Jc",
                          Language::kDisplayFile)
                  .problems.empty());
  EXPECT_EQ(1u, render_file("a\x1b[1Jb", Language::kDisplayFile).problems.size());
}

}  // namespace
}  // namespace bbsview
