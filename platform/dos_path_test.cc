/*
 * Checks name resolution against real directories made for the test, and the text helpers against
 * tables of inputs and wanted results. The resolving tests rely on a file system that tells upper
 * from lower case.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "testing/text_row.h"

namespace platform {
namespace {

TEST(DosPath, MatchesEachComponentIgnoringCase) {
  testing_support::TempDir dir;
  dir.write("Max/Misc/TODAY.BBS", "x");
  const std::string base = dir.path() + "/";
  struct Case {
    const char* name;
    const char* want;
  };
  const Case kCases[] = {
      {"Max/Misc/TODAY.BBS", "Max/Misc/TODAY.BBS"},
      {"max\\misc\\today.bbs", "Max/Misc/TODAY.BBS"},  // backslashes, other case
      {"MAX\\MISC\\new.bbs", "Max/Misc/new.bbs"},      // a new file keeps its name
      {"max\\nowhere\\file", "Max/nowhere/file"},      // missing directory stays as written
      {"D:\\Max\\MAX.LOG", "D:/Max/MAX.LOG"},          // a drive letter matches nothing
      {"Max\\", "Max/"},
  };
  for (const Case& c : kCases) {
    // The base goes through the resolver too; its components exist as written, so they come back
    // unchanged.
    EXPECT_EQ(base + c.want, resolve_dos_path(base + c.name)) << c.name;
  }
}

TEST(DosPath, SeveralCaseVariantsTakeTheFirstInByteOrder) {
  testing_support::TempDir dir;
  dir.write("log/b.txt", "1");
  dir.write("LOG/a.txt", "2");
  // "Log" matches neither directory exactly. 'L' (0x4C) sorts before 'l' (0x6C), so LOG is taken,
  // and A.TXT then finds a.txt inside it. Had log been taken, nothing would match and the path
  // would end in log/A.TXT.
  EXPECT_EQ(dir.path() + "/LOG/a.txt", resolve_dos_path(dir.path() + "/Log/A.TXT"));
}

TEST(DosPath, RelativeNamesResolveInTheCurrentDirectory) {
  // The first component is looked up in the working directory. It must not exist there in any
  // letter case; then the name stays as written but for its separator.
  EXPECT_EQ("no-such-dir-here/x", resolve_dos_path("no-such-dir-here\\x"));
}

TEST(DosPath, CaseInsensitiveCompareCoversOnlyAToZ) {
  EXPECT_TRUE(equal_ignoring_case("SysOp", "sysop"));
  EXPECT_FALSE(equal_ignoring_case("\x81", "\x9a"));  // u-umlaut is not folded
  EXPECT_TRUE(starts_with_ignoring_case("Annabel", "ann"));
  // The text is shorter than the prefix, so it fails although its two letters match.
  EXPECT_FALSE(starts_with_ignoring_case("An", "ann"));
}

TEST(AddSeparator, EndsADirectoryWithTheSeparatorTyped) {
  const testing_support::TextRow<2> kCases[] = {
      {"", ""},
      {"E:\\MAX", "E:\\MAX\\"},
      {"E:\\MAX\\", "E:\\MAX\\"},
      {"D:", "D:"},
      {"/bbs/max/", "/bbs/max/"},
      {"\\", "\\"},
      {"/srv/max/Misc", "/srv/max/Misc/"},
      {"max", "max\\"},                  // none typed: the DOS one
      {"/srv\\max", "/srv\\max\\"},  // the last one typed
      {"E:\\max/misc", "E:\\max/misc/"},
  };
  for (const auto& [text, want] : kCases) EXPECT_EQ(want, add_separator(text)) << text;
}

TEST(DosPathNote, OnlyForADriveLetter) {
  EXPECT_EQ("D:\\Max\\ is a DOS path; on Linux set maximus_dir with veskar-settings",
            dos_path_note("D:\\Max\\", "maximus_dir", "veskar-settings"));
  // Near misses: nothing at all, no colon, a letter without its colon, a colon without its letter,
  // a digit for the letter, and a drive letter that does not stand at the start.
  for (const char* value : {"", "/srv/max/", "D", ":x", "1:\\x", "max\\D:"}) {
    EXPECT_EQ("", dos_path_note(value, "maximus_dir", "veskar-settings")) << value;
  }
  EXPECT_TRUE(has_drive_letter("c:"));
}

}  // namespace
}  // namespace platform
