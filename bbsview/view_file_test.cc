/*
 * Checks bbsview's language choice and problem reports by feeding small byte strings through the
 * renderer and comparing exact results. Most cases go through render_file, which gives back the
 * language, the grid and the problems together; the name and content tests call the detection
 * functions directly. Problem positions count lines and columns of the source bytes from 1, not
 * places on the screen, so escape sequences take up columns too.
 */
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

// Where the board shows something other than what the file says, --check
// says so at the place, with what the caller sees.
TEST(ViewFile, CheckSaysWhatTheCallerSeesInstead) {
  struct Case {
    std::string bytes;
    Problem problem;
  };
  // In the colour case, 0x69 and 0x0d both have the bright bit, so the board sends no change for
  // it; but ESC[m has turned it off at the terminal, and 13 shows as 5. The command follows 3 + 3
  // + 1 bytes, hence column 8. In the pattern case the 25th byte, a dash, is 45 and is taken as
  // the count.
  const Case kCases[] = {
      {"ab\x16\x09" "ABC",
       {1, 3, "the board stays in its AVATAR state: the byte after AVATAR command 9 is swallowed: "
              "the caller never sees A"}},
      {"\r\n\x16\x0e\x07",
       {2, 1, "the board stays in its AVATAR state: the byte after AVATAR command 14 is read as "
              "AVATAR command 7"}},
      {"\x16\x0a\x01\x1e\x01\x50\x19",
       {1, 1, "the board stays in its AVATAR state: the byte after AVATAR command 10 makes a "
              "colour change to 30"}},
      {"\x16\x0b\x19\x01" "a\x01",
       {1, 1, "the board stays in its AVATAR state: the byte after AVATAR command 11 starts a "
              "repeated pattern"}},
      {"\x16\x01\x69\x1b[mX\x16\x01\x0d" "A",
       {1, 8, "the caller sees colour 5, not 13: the board sends only the change from the colour "
              "it believes set, and an ANSI colour changed the terminal's"}},
      {"x\x16\x19\x19" + std::string(25, '-') + "Z",
       {1, 2, "a pattern of 25 bytes: the board keeps 24 and shows them 45 times (its 25th byte), "
              "then the rest and the count as they are"}},
  };
  for (const Case& c : kCases) {
    RenderedFile r = render_file(c.bytes, Language::kDisplayFile);
    // Stops the test before problems[0] would index an empty vector. Only the first problem is
    // compared, so a case may raise more.
    ASSERT_FALSE(r.problems.empty()) << c.problem.what;
    EXPECT_EQ(c.problem, r.problems[0]);
  }
  // Colours the board and the terminal agree on are no problem.
  EXPECT_TRUE(render_file("\x16\x01\x69\x1b[1mX\x16\x01\x0d" "A\x0c\x16\x01\x07",
                          Language::kDisplayFile)
                  .problems.empty());
}

TEST(ViewFile, MeccaSourceIsCompiledUpToItsLimitAndTheCutIsShown) {
  std::string source = "[white]Top\n";
  for (size_t i = 0; i < kMeccaSourceLimit / 2; ++i) source += "ab";  // no run the compiler folds
  // The source is 11 bytes over the limit: the first line's 11 and then exactly kMeccaSourceLimit
  // letters.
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

  // A source of exactly the limit is whole: the cut is reported only from one byte more.
  source.resize(kMeccaSourceLimit);
  EXPECT_TRUE(render_file(source, Language::kMecca).problems.empty());
}

TEST(ViewFile, TheNameTellsTheLanguageBeforeTheContent) {
  struct Case {
    const char* name;
    Language want;
  };
  // Only an extension on the last path component counts, so .mec in a directory name tells
  // nothing, nor does a bare bbs without its dot.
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
  // A control byte outweighs a known token, but only within the first kMeccaSourceLimit bytes. In
  // the last two cases the deciding token or control byte lies past them and is not seen.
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
    // read_more appends to its argument, so the pieces add up to the whole file.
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
  // ESC[1J erases only up to the cursor, so it does not pass as a clear screen.
  EXPECT_EQ(1u, render_file("a\x1b[1Jb", Language::kDisplayFile).problems.size());
}

}  // namespace
}  // namespace bbsview
