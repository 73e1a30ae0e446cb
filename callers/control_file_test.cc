/*
 * Checks how keyword text becomes ControlSettings, by two routes. Most tests hand a string to
 * read_text, which goes straight to read_control_text; read_in runs read_control_file instead, so
 * finding and opening the file and falling back to the defaults are covered too. Each call builds
 * a fresh record, so no setting carries over between cases.
 */
#include "callers/control_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos_text_reader.h"
#include "testing/temp_dir.h"

namespace callers {
namespace {

using Strings = std::vector<std::string>;

ControlSettings read_text(const std::string& text) {
  testing_support::TempDir dir;
  dir.write("callers.ctl", text);
  platform::DosTextReader in(64);  // small, so values cross buffer refills
  EXPECT_TRUE(in.open(dir.file("callers.ctl")).ok());
  ControlSettings s;
  read_control_text(in, &s);
  return s;
}

// Runs read_control_file with `dir` as the current directory.
ControlSettings read_in(const testing_support::TempDir& dir) {
  // The current directory belongs to the whole process, so it is put back before returning; later
  // tests would otherwise start in this one's directory.
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  ControlSettings s = read_control_file();
  std::filesystem::current_path(old);
  return s;
}

TEST(ControlFile, MissingFileGivesTheDefaults) {
  testing_support::TempDir dir;
  ControlSettings s = read_in(dir);
  EXPECT_EQ("max.log", s.maxlog);
  EXPECT_EQ("misccallers.mec", s.callers);
  // The field itself defaults to 0; bound_days makes it 1 even when no file was opened.
  EXPECT_EQ(1, s.days);
  EXPECT_EQ("this BBS", s.system);
  EXPECT_EQ(Strings{"sysop"}, s.exclude_list);
  EXPECT_EQ((Strings{"lightred", "yellow", "blue", "lightblue", "green", "lightgreen"}),
            (Strings{s.c_header, s.c_system, s.c_table, s.c_line, s.c_data, s.c_name}));
}

TEST(ControlFile, FileNameMatchesInAnyCase) {
  testing_support::TempDir dir;
  dir.write("CALLERS.CTL", "days 4\r\n");
  EXPECT_EQ(4, read_in(dir).days);
}

TEST(ControlFile, DayCountIsBounded) {
  struct Case {
    const char* text;
    int32_t want;
  };
  // In "days 2 days x" the second keyword finds no number and leaves the 2 standing. For
  // 99999999999 the value stops growing at 9999999999, is held at the 32-bit limit and then
  // bounded to 7.
  const Case kCases[] = {
      {"", 1},           {"days 0", 1},           {"days 9", 7},  {"days 3", 3},
      {"DAYS\n\n 5", 5}, {"days -3", 1},          {"days +2", 2}, {"days 2 days x", 2},
      {"days x", 1},     {"days 99999999999", 7}, {"days 3x", 3}, {"days 4 days", 4},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.want, read_text(c.text).days) << c.text;
}

TEST(ControlFile, WordValuesTakeTheNextWordAnywhere) {
  ControlSettings s = read_text(
      "MAXLOG d:\\max\\max.log\r\n"
      "This line mentions callers list.mec in passing.\r\n"
      "c_header light red\r\n"
      "c_system\r\n\r\n   white\r\n"
      "sysop c_table blue\r\n"  // sysop is no keyword, so c_table still counts
      "c_line");                // last word with no value: unchanged
  EXPECT_EQ("d:\\max\\max.log", s.maxlog);
  EXPECT_EQ("list.mec", s.callers);
  EXPECT_EQ("light", s.c_header);
  EXPECT_EQ("white", s.c_system);
  EXPECT_EQ("blue", s.c_table);
  EXPECT_EQ("lightblue", s.c_line);
}

TEST(ControlFile, BoardNameIsTheRestOfTheLine) {
  struct Case {
    const char* text;
    const char* want;
  };
  // Tab (9) and \x82 (130) lie outside 32 to 127, so they are dropped and their neighbours close
  // up. The last text has 54 digits and is cut to 48.
  const Case kCases[] = {
      {"system   My Board\r\n", "My Board"},
      {"system My Board  \r\n", "My Board  "},
      {"system My\tBoard\n", "MyBoard"},
      {"system Caf\x82 Board\n", "Caf Board"},
      {"system\r\ndays 3\n", ""},
      {"system", "this BBS"},  // nothing after it at all
      {"system 123456789012345678901234567890123456789012345678901234\n",
       "123456789012345678901234567890123456789012345678"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.want, read_text(c.text).system) << c.text;
}

TEST(ControlFile, RestOfLineStopsAfter254Characters) {
  // What lies beyond 254 characters is read as words again.
  std::string text = "system " + std::string(253, 'x') + " days 5\n";
  // The space after the keyword and 253 x fill the 254 characters, leaving "days 5" to be read as
  // words; with 240 x the whole line fits and "days 5" is used up as board name text.
  ControlSettings s = read_text(text);
  EXPECT_EQ(5, s.days);
  EXPECT_EQ(std::string(48, 'x'), s.system);
  EXPECT_EQ(1, read_text("system " + std::string(240, 'x') + " days 5\n").days);
}

TEST(ControlFile, ExcludeLinesAddUpToFifteen) {
  std::string text = "exclude Ann Lee\nexclude\nexclude   Bob\t Smith \n";
  // These 13 lines follow three others, but sysop already holds one of the 16 places, so only 15
  // fit; the empty entry takes a place too.
  for (int i = 4; i <= 16; ++i) text += "exclude user" + std::to_string(i) + "\n";
  text += "exclude";
  ControlSettings s = read_text(text);
  ASSERT_EQ(16u, s.exclude_list.size());
  EXPECT_EQ("sysop", s.exclude_list[0]);
  EXPECT_EQ("Ann Lee", s.exclude_list[1]);
  EXPECT_EQ("", s.exclude_list[2]);
  EXPECT_EQ("Bob Smith ", s.exclude_list[3]);
  EXPECT_EQ("user15", s.exclude_list[15]);  // user16 is the sixteenth line: ignored
}

TEST(ControlFile, ExcludeLineIsConsumedEvenWhenFull) {
  std::string text;
  for (int i = 0; i < 15; ++i) text += "exclude x\n";
  text += "exclude days 6\n";
  // The line is read before the list size is checked; the other way round, "days 6" would be left
  // over and act as a keyword.
  EXPECT_EQ(1, read_text(text).days);
}

// Every setting as one list of texts, to compare two readings whole.
Strings all_of(const ControlSettings& s) {
  Strings all = {s.maxlog,  s.callers,  std::to_string(s.days),
                 s.system,  s.c_header, s.c_system,
                 s.c_table, s.c_line,   s.c_data,
                 s.c_name};
  all.insert(all.end(), s.exclude_list.begin(), s.exclude_list.end());
  return all;
}

// The file has no comment syntax: a ";" line is read like any other, so its
// words take effect (the demo's old heading set `callers` to "list.").
TEST(ControlFile, ASemicolonLineIsNoCommentAndTheDemoFileHasNoneThatActs) {
  EXPECT_EQ("list.", read_text("; Control file of the board for the callers list.\r\n").callers);
  std::string demo = testing_support::read_file(SOURCE_DIR "/demo/callers.ctl");
  ASSERT_NE("<missing>", demo);
  size_t start = 0;
  while (start < demo.size()) {
    size_t end = demo.find('\n', start);
    // The line keeps its line end, because "system" before a line end sets an empty name, while at
    // the very end of the text it changes nothing.
    std::string line = demo.substr(start, end == std::string::npos ? end : end + 1 - start);
    if (line.rfind(';', 0) == 0) {
      EXPECT_EQ(all_of(read_text("")), all_of(read_text(line))) << line;
    }
    start = end == std::string::npos ? demo.size() : end + 1;
  }
}

}  // namespace
}  // namespace callers
