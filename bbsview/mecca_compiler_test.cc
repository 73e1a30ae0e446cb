/*
 * Checks the MECCA compiler at two levels. compile_mecca gives the exact bytes and the problems
 * with their places, and render_file takes the same kind of source on to the grid, so that cells
 * and colours can be compared with what a caller sees. Most cases stand in tables of a source and
 * its expected results, run in a loop that prints the source on a failure. The tests share no
 * state.
 */
#include "bbsview/mecca_compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "bbsview/view_file.h"

namespace bbsview {
namespace {

// The bytes 0xAE and 0xAF enclose a command's name where the rendered grid shows a marker instead
// of the command's effect.
std::string marker(std::string_view name) { return "\xAE" + std::string(name) + "\xAF"; }

// A source and the bytes the compiler writes for it.
struct SourceAndBytes {
  const char* source;
  std::string bytes;
};

TEST(MeccaCompiler, WritesTheBytesTheBoardReads) {
  // A colour is written as 0x16 0x01 0x10 and the attribute with bit 7 set: white is 15, so 0x8f.
  // A background adds 16 times its number to that byte. Blue gives 0x9f, still below 160, but
  // yellow on red gives 0x8e + 0x40 = 0xce, so the last byte is dropped and 0xce - 128 = 0x4e
  // replaces the 0x10. In the last case the label is at offset 0, which the goto gets as five
  // digits.
  const SourceAndBytes kCases[] = {
      {"[[x]", "[x]"},
      {"a\nb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"[white]", "\x16\x01\x10\x8f"},
      {"[lightred blink]", "\x16\x01\x10\x8c\x16\x02"},
      {"[WHITE ON BLUE]", "\x16\x01\x10\x9f"},
      {"[yellow on red]", "\x16\x01\x4e"},  // the escape gives way to the plain form
      {"[65][66]", "AB"},
      {"[1]", "\x01"},
      {"[comment anything at all] x", " x"},
      {"[cls user]", "\x0c\x06\x02"},
      {"[lightgray]", "\x16\x01\x10\x88"},  // the compiler's table has it as dark grey
      {"[label start]a[goto start]", "a\x0fV00000"},
  };
  for (const SourceAndBytes& c : kCases) {
    CompiledMecca m = compile_mecca(c.source);
    EXPECT_EQ(c.bytes, m.bytes) << c.source;
    // The message after << is evaluated only when the check fails, so problems[0] is not touched
    // on an empty list.
    EXPECT_TRUE(m.problems.empty()) << c.source << ": " << m.problems[0].what;
  }
}

TEST(MeccaCompiler, ProblemsWithTheirPlace) {
  struct Case {
    const char* source;
    Problem problem;
  };
  // Words are reported in lower case and at their own place, not at that of the bracket. In the
  // third case the line end has already finished the word, so no word is cut and the message has
  // no ending about one. The space after [white on yellow] matters: without it the stale byte at
  // the end of the file would be a second problem.
  const Case kCases[] = {
      {"The [Best] BBS", {1, 6, "unknown word: best"}},
      {"ok\n  [white\nbogus]", {3, 1, "unknown word: bogus"}},
      {"a [white\n", {1, 3, "[ is never closed: the compiler reads the rest of the file as words"}},
      {"[white on pink]", {1, 11, "no colour: pink"}},
      {"[white on yellow] ", {1, 11, "no background colour: yellow"}},
      {"[/white]", {1, 2, "a word MECCA knows is no label: /white"}},
  };
  for (const Case& c : kCases) {
    CompiledMecca m = compile_mecca(c.source);
    // The assertion must come first, since problems[0] is read next.
    ASSERT_EQ(1u, m.problems.size()) << c.source;
    EXPECT_EQ(c.problem, m.problems[0]) << c.source << ": " << m.problems[0].what;
  }
}

// Where the board's compiler writes something other than what the source
// says: the bytes, the cells the caller sees, and the problem that says so.
TEST(MeccaCompiler, WhereTheCompilerSurprisesTheCallerSees) {
  struct Case {
    std::string source;
    std::string bytes;
    std::string shown;  // row 1
    Problem problem;
  };
  // The count byte is the run's length modulo 256: 256 gives 0 and 282 gives 26, or 0x1a. The
  // bytes with a zero in them need their length of 4 spelled out, or the string would end at the
  // zero. For white on lightred, 0x8f + 4 * 16 = 207 drops a byte and leaves 207 - 128 = 79; the
  // dropped 0x8f then stays at the end.
  const Case kCases[] = {
      {"[cls]B", "\x0c" "B", "B", {0, 0, ""}},
      {std::string(256, '-') + "|",
       std::string("\x19-\x00|", 4),
       "|",
       {1, 1, "a run of 256 '-': the compiler writes its count modulo 256, so the caller sees none"}},
      {"a" + std::string(282, '-'),
       "a\x19-\x1a",
       "a" + std::string(26, '-'),
       {1, 2, "a run of 282 '-': the compiler writes its count modulo 256, so the caller sees 26"}},
      {"Hello [white",
       "Hello ?????",
       "Hello ?????",
       {1, 7, "[ is never closed: the compiler reads the rest of the file as words, the last "
              "(white) showing as ?????"}},
      {"Hi [more white",
       "Hi \x04?????",
       "Hi " + marker("more") + "?????",
       {1, 4, "[ is never closed: the compiler reads the rest of the file as words, the last "
              "(white) showing as ?????"}},
      {"x[white on lightred]",
       "x\x16\x01\x4f\x8f",
       "x\x8f",
       {1, 12, "a bright background at the end of the file: the compiler leaves a stale byte, so "
               "the caller sees \x8f in colour 79 after it"}},
  };
  for (const Case& c : kCases) {
    CompiledMecca m = compile_mecca(c.source);
    EXPECT_EQ(c.bytes, m.bytes) << c.source;
    RenderedFile r = render_file(c.source, Language::kMecca);
    EXPECT_EQ(c.shown, r.grid.text(1)) << c.source;
    if (c.problem.line == 0) {
      EXPECT_TRUE(m.problems.empty()) << c.source;
    } else {
      // Only the listed problem has to be among those found, because white on lightred also
      // reports that lightred is no background colour.
      EXPECT_NE(m.problems.end(), std::find(m.problems.begin(), m.problems.end(), c.problem))
          << c.source << ": " << (m.problems.empty() ? "" : m.problems.back().what);
    }
  }
  // The bytes hold no colour command here, so the 0x03 comes from the display reader.
  EXPECT_EQ(0x03, render_file("[cls]B", Language::kMecca).grid.cell(1, 1).attribute);
  EXPECT_EQ(0x4f, render_file("x[white on lightred]", Language::kMecca).grid.cell(2, 1).attribute);
  // Anything written after the bright [on] takes the stale byte's place.
  EXPECT_EQ("x\x16\x01\x4f\r\n", compile_mecca("x[white on lightred]\n").bytes);
  // 255 is the longest run written out as it is, one short of the first repeat above.
  EXPECT_EQ(std::string(255, '='), compile_mecca(std::string(255, '=')).bytes);
}

TEST(MeccaCompiler, RendersAsTheBoardShowsIt) {
  RenderedFile r =
      render_file("[lightred blink]*[yellow on blue] Board[white]\n[user] [[x]", Language::kMecca);
  EXPECT_EQ("* Board", r.grid.text(1));
  EXPECT_EQ(0x8c, r.grid.cell(1, 1).attribute);  // light red, blinking
  EXPECT_EQ(0x1e, r.grid.cell(3, 1).attribute);  // yellow on blue
  EXPECT_EQ(marker("user") + " [x]", r.grid.text(2));
  // The marker fills columns 1 to 6 of row 2, so column 7 is the first cell after it; cell takes
  // the column before the row.
  EXPECT_EQ(0x0f, r.grid.cell(7, 2).attribute);  // white, the marker's own colour not kept
  EXPECT_TRUE(r.problems.empty());
}

// Inside a token a line end only separates words and writes nothing, so both letters stay on one
// row. Blink adds 0x80 to white's 0x0f.
TEST(MeccaCompiler, TokenAcrossALineEnd) {
  RenderedFile r = render_file("a[white\nblink]b", Language::kMecca);
  EXPECT_EQ("ab", r.grid.text(1));
  EXPECT_EQ(0x8f, r.grid.cell(2, 1).attribute);
}

TEST(MeccaCompiler, IncludedFilesAreMarkersAndTheLanguageIsToldByContent) {
  RenderedFile r = render_file("[include news.mec]end", Language::kDetect);
  EXPECT_EQ(Language::kMecca, r.language);
  EXPECT_EQ(marker("include news.mec") + "end", r.grid.text(1));

  // Brackets alone do not make a source MECCA, and neither does a known word after raw colour
  // bytes, but a doubled bracket does.
  EXPECT_EQ(Language::kDisplayFile, detect_language("plain [text] only\r\n"));
  EXPECT_EQ(Language::kDisplayFile, detect_language("\x16\x01\x0f[white]"));
  EXPECT_EQ(Language::kMecca, detect_language("[[ and text"));
}

// [on] that adds a background of 10 or more to the byte before takes that
// byte back: what named or pointed into the bytes taken stays within those
// left, and the bytes are the compiler's as ever.
TEST(MeccaCompiler, OnTakingBytesBackLeavesNothingPastThem) {
  // In the last case each further [on] adds 7 * 16 and takes one byte back, so the last byte goes
  // 0x8f, 0x7f, 0x6f, 0x5f, 0x4f, 0x3f while six bytes shrink to one; the stale 0x4f, an O, is
  // then added. In the second case the reference to x stood at offset 2, past the single byte
  // left, so no digits are written for it.
  const SourceAndBytes kCases[] = {
      {"\x1a[white on e][iftime t w on e on e][iftime t w on s]", "\x4f"},
      {"ab[x on white on white on white on white on white on white on white on white on white on "
       "white][/x]",
       "\x9f"},
      {"ab[include f][white on white on white on white on white on white]", "\x3fO"},
  };
  for (const SourceAndBytes& c : kCases) {
    CompiledMecca m = compile_mecca(c.source);
    EXPECT_EQ(c.bytes, m.bytes) << c.source;
    for (const auto& [offset, word] : m.notes.words) EXPECT_LT(offset, m.bytes.size()) << word;
    // A marker may stand just after the last byte, whereas a word's note must point at a byte that
    // exists.
    for (const auto& [offset, text] : m.notes.extra_markers) {
      EXPECT_LE(offset, m.bytes.size()) << text;
    }
  }
  RenderedFile r = render_file(kCases[2].source, Language::kMecca);
  EXPECT_EQ("?" + marker("include f") + "O", r.grid.text(1));  // the stale byte at the end
}

// [include] and [copy] read through a reader of named files; a table of
// them here stands for the folders.
TEST(MeccaCompiler, IncludeCompilesAndCopyCopiesTheFilesTheyName) {
  // The brackets in raw.bbs show that a copied file is not compiled.
  const std::map<std::string, std::string> kFiles = {
      {"head.mec", "[white]Hi"},
      {"raw.bbs", "[white]\x01"},
      {"bad.mec", "x\n[yelow]"},
      {"loop.mec", "[include loop.mec]"},
  };
  NamedFileReader files = [&](std::string_view name) {
    NamedFile f;
    auto it = kFiles.find(std::string(name));
    f.found = it != kFiles.end();
    if (f.found)
      f.bytes = it->second;
    else
      f.error = "file not found";
    return f;
  };
  struct Case {
    const char* source;
    std::string bytes;
    std::vector<Problem> problems;
  };
  // A problem inside an included file is placed at the file's name in the outer source, with its
  // own place put before the text: column 10 outside, bad.mec:2:2 inside.
  const Case kCases[] = {
      {"a[include head.mec]b",
       "a\x16\x01\x10\x8f"
       "Hib",
       {}},
      {"a[copy raw.bbs]b",
       "a[white]\x01"
       "b",
       {}},
      {"a[include none.mec]", "a", {{1, 11, "cannot read none.mec: file not found"}}},
      {"a[copy none.bbs]", "a", {{1, 8, "cannot read none.bbs: file not found"}}},
      {"a[copy]", "a", {{1, 3, "copy without a file name"}}},
      {"[include bad.mec]", "x\r\n?????", {{1, 10, "bad.mec:2:2: unknown word: yelow"}}},
  };
  for (const Case& c : kCases) {
    CompiledMecca m = compile_mecca(c.source, files);
    EXPECT_EQ(c.bytes, m.bytes) << c.source;
    EXPECT_EQ(c.problems, m.problems) << c.source;
  }
  // The outer source is at depth 0 and loop.mec compiles at depths 1 to 8, where the next include
  // is refused. That one problem gains a file and place prefix at each level on its way out, so
  // the test searches for its text.
  CompiledMecca loop = compile_mecca("[include loop.mec]", files);
  ASSERT_EQ(1u, loop.problems.size());
  EXPECT_NE(std::string::npos, loop.problems[0].what.find("include nested more than 8 deep"));
}

}  // namespace
}  // namespace bbsview
