/*
 * Checks the decoder by itself, with no screen grid behind it. A sink writes each command as one
 * string, and the tests compare the list of strings with the one expected for some bytes. decode()
 * joins a string source to that sink, and line() builds the expected strings from the same action
 * numbers. The second test limits how many commands the sink wants and checks where decoding ends.
 */
#include "bbsview/display_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bbsview {
namespace {

// The decoder's commands in a line each: the action and its numbers and
// text, then the board's command when there is one.
class Lines : public DisplaySink {
 public:
  explicit Lines(size_t wanted = SIZE_MAX) : wanted_(wanted) {
    // take() looks at the limit only after it has added a line, so a limit of 0 must be marked
    // done before the first command.
    if (wanted_ == 0) set_done();
  }
  void take(const DisplayCommand& c) override {
    std::string s = std::to_string(static_cast<int>(c.action)) + " " + std::to_string(c.x) + " " +
                    std::to_string(c.y) + " " + c.text;
    // Each parameter brings its own ";", so 1, 0 and 31 after an empty text read " ;1;0;31".
    for (int p : c.sgr) s += ";" + std::to_string(p);
    if (c.command) {
      s += " | " + c.command->name + (c.command->plain ? " plain" : "") + " @" +
           std::to_string(c.command->offset);
    }
    lines.push_back(s);
    if (lines.size() >= wanted_) set_done();
  }
  std::vector<std::string> lines;

 private:
  size_t wanted_;
};

std::vector<std::string> decode(std::string_view bytes, size_t wanted = SIZE_MAX) {
  StringSource source(bytes);
  Lines lines(wanted);
  decode_display_file(&source, nullptr, &lines);
  return lines.lines;
}

// The default rest is the lone space that take() puts before an empty text.
std::string line(ScreenAction a, int x, int y, std::string rest = " ") {
  return std::to_string(static_cast<int>(a)) + " " + std::to_string(x) + " " + std::to_string(y) +
         rest;
}

TEST(DisplayDecoder, GivesWhatTheScreenDoesWithoutKnowingTheScreen) {
  using A = ScreenAction;
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case kCases[] = {
      {"text and a tab, whose width the screen tells",
       "a\t",
       {line(A::kText, 0, 0, " a"), line(A::kTab, 0, 0)}},
      {"SGR parameters in order, absent ones as 0",
       "\x1b[1;;31m",
       {line(A::kSgr, 0, 0, " ;1;0;31 | ANSI colour plain @0")}},
      {"ANSI clears and moves",
       "\x1b[2J\x1b[5;10H",
       {line(A::kClearKeepingAttribute, 0, 0, "  | clear screen plain @0"),
        line(A::kMoveTo, 10, 5, "  | ANSI cursor command @4")}},
      {"a cut sequence is a marker", "\x1b[12", {line(A::kMarker, 0, 0, " ESC [12 | ESC [12 @0")}},
      {"DEL ends a sequence unread",
       "\x1b[1\x7f",
       {line(A::kMarker, 0, 0, " ESC [1 | ESC [1 @0"), line(A::kText, 0, 0, " \x7f")}},
      {"a repeat once, to be shown count times",
       "\x19-\x03",
       {line(A::kRepeat, 3, 0, " - | repeat plain @0")}},
      {"a pause shows at once and is named once its kind is known",
       "\x01\r\nx",
       {line(A::kMarker, 1, 0, " press Enter"), line(A::kNone, 0, 0, "  | enter @0"),
        line(A::kText, 0, 0, " x")}},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.lines, decode(c.bytes)) << c.name;
}

TEST(DisplayDecoder, ReadsNoFurtherOnceTheSinkWantsNoMore) {
  EXPECT_EQ(2u, decode("ab\x07\x07\x07", 2).size());
  // The pause (the MECCA word enter) is still named: it was met before the end.
  std::vector<std::string> got = decode("\x01xyz", 1);
  // One line was wanted and two come: a sink can get a take() after set_done(), here to name the
  // pause.
  ASSERT_EQ(2u, got.size());
  EXPECT_NE(std::string::npos, got[1].find("enter plain")) << got[1];
}

}  // namespace
}  // namespace bbsview
