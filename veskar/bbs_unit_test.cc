/*
 * Checks start_notice on fixed dates, which needs neither clock nor console: the full notice on
 * one day, nothing a day or a year later.
 */
#include "veskar/bbs_unit.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(BbsUnit, NoticeOnlyOnItsReleaseDay) {
  std::tm day{};
  // tm_year counts from 1900 and tm_mon from 0: 4 April 1988.
  day.tm_year = 88;
  day.tm_mon = 3;
  day.tm_mday = 4;
  std::string notice = start_notice(day);
  EXPECT_NE(std::string::npos, notice.find("1.03"));
  EXPECT_NE(std::string::npos, notice.find("Opus-CBCS 1.0x"));
  EXPECT_NE(std::string::npos, notice.find("14"));
  EXPECT_NE(std::string::npos, notice.find("\n\nThanks to every sysop who runs this unit.\n\n"));
  day.tm_mday = 5;
  EXPECT_EQ("", start_notice(day));
  day.tm_mday = 4;
  day.tm_year = 89;
  EXPECT_EQ("", start_notice(day));
}

}  // namespace
}  // namespace veskar
