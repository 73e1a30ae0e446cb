/*
 * Checks the text helpers through their public functions, with literal inputs and expected
 * results. Number and time parsing run over tables of cases, and each failure message prints the
 * input, so one bad row can be told from the others. The tests share nothing and can run in any
 * order.
 */
#include "veskar/text_format.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(TextFormat, PaddingAndCentringNeverCut) {
  EXPECT_EQ("ab   ", pad_right("ab", 5));
  EXPECT_EQ("ab...", pad_right("ab", 5, '.'));
  EXPECT_EQ("abcdef", pad_right("abcdef", 5));
  EXPECT_EQ("   ab", pad_left("ab", 5));
  EXPECT_EQ("abcdef", pad_left("abcdef", 5));
  EXPECT_EQ(" ab  ", center("ab", 5));  // the odd blank goes right
  EXPECT_EQ("  ab  ", center("ab", 6));
  EXPECT_EQ("abcdef", center("abcdef", 6));
  EXPECT_EQ("", center("", 0));
}

TEST(TextFormat, TrimDropsControlBytesAndBlanks) {
  // The literal is split because a hex escape takes every hex digit after it, so \x01 would
  // otherwise swallow the a and b.
  EXPECT_EQ("a b", trim(" \t\x01"
                        "a b\r\n "));
  EXPECT_EQ("", trim("   "));
  EXPECT_EQ("\xb0x", trim("\xb0x"));  // bytes above 127 are text
}

TEST(TextFormat, ToIntReadsSigned16Bit) {
  struct Case {
    const char* text;
    int want;
  };
  const Case kCases[] = {{" 20", 20}, {"07", 7},        {" 5 ", 5},        {"-12", -12},
                         {"+3", 3},   {"32767", 32767}, {"-32768", -32768}};
  for (const Case& c : kCases) {
    // ASSERT stops the test here, since reading the value of an empty optional on the next line
    // would be undefined.
    ASSERT_TRUE(to_int(c.text).has_value()) << c.text;
    EXPECT_EQ(c.want, *to_int(c.text)) << c.text;
  }
  // These cover blanks only, a blank between digits, trailing letters, one step past either limit,
  // and a sign without digits.
  const char* const kBad[] = {"", "  ", "1 2", "12a", "32768", "-32769", "0x10", "-"};
  for (const char* text : kBad) EXPECT_FALSE(to_int(text).has_value()) << text;
}

TEST(TextFormat, UpperCaseKnowsCodePage437) {
  EXPECT_EQ("/SETUP", upper_case("/setup"));
  EXPECT_EQ("/ULIST", upper_case("/uLiSt"));
  // ü é ä å ç æ ö ñ get their capitals; the rest their plain letter.
  EXPECT_EQ("\x9a\x90\x8e\x8f\x80\x92\x99\xa5", upper_case("\x81\x82\x84\x86\x87\x91\x94\xa4"));
  EXPECT_EQ("AAAAEEEIIIIOOOOUUUY",
            upper_case("\x83\x85\xa0\xa6\x88\x89\x8a\x8b\x8c\x8d\xa1\x93\x95\xa2\xa7\x96\x97\xa3"
                       "\x98"));
  // \x9a is already a capital and \xe1 has no row in the table, so both come back unchanged.
  EXPECT_EQ("1\xe1\x9a", upper_case("1\xe1\x9a"));  // others stay
}

TEST(TextFormat, CopyTextCountsFromOne) {
  EXPECT_EQ("bcd", copy_text("abcdef", 2, 3));
  // Only two characters remain from position 5, so the count of 9 is clipped.
  EXPECT_EQ("ef", copy_text("abcdef", 5, 9));
  EXPECT_EQ("", copy_text("abcdef", 7, 2));
  EXPECT_EQ("", copy_text("abcdef", 2, -4));
  EXPECT_EQ("", copy_text("abcdef", 0, 2));
}

TEST(TextFormat, ParseTime) {
  struct Case {
    const char* picture;
    const char* text;
    int want;
  };
  // Wanted values are seconds since midnight: 01:15 PM is 13 * 3600 + 15 * 60 = 47700. In the last
  // row both texts exceed 20 characters and differ in length, yet match once cut.
  const Case kCases[] = {
      {"hh:mm:ss", "00:00:00", 0},
      {"hh:mm:ss", "23:59:59", 86399},
      {"hh:mm:ss", "12:34:56", 45296},
      {"hh:mm:ss", " 9:05:01", 32701},  // blanks are left out
      {"hh:mm:ss", "9:05:01", 0},       // another length reads as midnight
      {"hh:mm:ss", "", 0},
      {"hh:mm:ss", "24:00:00", -1},
      {"hh:mm:ss", "10:60:00", -1},
      {"hh:mm:ss", "10:00:60", -1},
      {"hh:mm:ss", "1x:00:30", 30},  // a field that is no number is 0
      {"HH:MM", "07:30", 27000},
      {"hh:mm tm", "01:15 PM", 47700},
      {"hh:mm tm", "12:15 AM", 900},
      {"hh:mm tm", "12:15 PM", 44100},
      {"hh:mm tm", "13:15 PM", -1},
      {"hh:mm tm", "00:15 AM", -1},
      {"hh:mm tm", "01:15 XM", -1},
      {"hh:mm te", "01:15 AX", -1},
      {"hh:mm:ss  ..........(cut)", "01:00:00  ,,,,,,,,,,(cut too)", 3600},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.want, parse_time(c.picture, c.text)) << c.picture << " / " << c.text;
  }
}

}  // namespace
}  // namespace veskar
