/*
 * Checks the report byte by byte, from test users to finished lines. ranking_of builds and ranks a
 * table, report_text renders it with a default or altered settings block, and lines_of cuts the
 * result so that a test can address a line by its index from 0. avt spells out the colour sequence
 * independently of the code under test, so a change in the encoding shows up here.
 */
#include "quorvine/report.h"

#include <gtest/gtest.h>

#include <vector>

#include "quorvine/test_support.h"

namespace quorvine {
namespace {

// Drops the CR LF of each line and keeps empty lines. Text after the last CR LF is not returned
// but fails the check on `start`: "a\r\nb" gives one line, with start 3 against a size of 4.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(text.size(), start) << "the text must end with CR LF";
  return lines;
}

// The name passed with each record is the excluded user of the default block. fill_to_ten must
// come before the ranking, since rank_users requires at least ten entries even when `users` is
// empty.
Ranking ranking_of(const std::vector<TestUser>& users) {
  UserTable table;
  for (const TestUser& u : users) table.add_record(user_record(u), "Kelbo Urvind");
  table.fill_to_ten();
  return rank_users(&table);
}

// The cast keeps the low byte, so attributes above 127, such as 255, can be compared too.
std::string avt(int attribute) { return std::string{'\x16', '\x01', static_cast<char>(attribute)}; }

TEST(Report, DefaultSettingsGiveTheKnownLines) {
  // One user leads calls and uploads, the other downloads, so a mixed-up category shows. The
  // totals are 12 + 3 = 15, 300 + 0 = 300 and 40 + 50 = 90.
  Ranking r = ranking_of({{"Ann Example", 12, 300, 40}, {"Bo Second", 3, 0, 50}});
  std::vector<std::string> lines = lines_of(report_text(default_settings_block(), r));
  ASSERT_EQ(25u, lines.size());
  EXPECT_EQ("\x0B\x03\x0C" + avt(7), lines[0]);
  EXPECT_EQ(std::string(21, ' ') + "Quorvine 1.00P", lines[1].substr(0, 35));
  EXPECT_EQ(avt(8) + std::string(14, ' '), lines[2].substr(0, 17));
  EXPECT_EQ("", lines[3]);
  EXPECT_EQ(avt(15) + std::string(25, ' ') + "Top 10 Users on Vardeloon Opus", lines[4]);
  EXPECT_EQ(avt(12) + std::string(25, ' ') + std::string(30, '\xC4'), lines[5]);
  EXPECT_EQ(avt(3), lines[6]);
  std::string run(25, '\xC4');
  EXPECT_EQ("\xDA" + run + "\xC2" + run + "\xC2" + run + "\xBF", lines[7]);
  EXPECT_EQ("\xB3" + avt(27) + "      TOP CALLERS        " + avt(3) + "\xB3" + avt(27) +
                "      TOP UPLOADERS      " + avt(3) + "\xB3" + avt(27) +
                "     TOP DOWNLOADERS     " + avt(3) + "\xB3",
            lines[8]);
  EXPECT_EQ("\xC3" + run + "\xC5" + run + "\xC5" + run + "\xB4", lines[9]);
  EXPECT_EQ("\xB3 " + avt(10) + r.caller_lines[0] + avt(3) + " \xB3 " + avt(10) +
                r.uploader_lines[0] + avt(3) + " \xB3 " + avt(12) + r.downloader_lines[0] + avt(3) +
                " \xB3",
            lines[10]);
  // The row above was compared with r's own lines; these literals pin the layout of the lines
  // themselves.
  EXPECT_EQ("Ann Example          12", r.caller_lines[0]);
  EXPECT_EQ("Bo Second            50", r.downloader_lines[0]);
  // Places 2 to 10 in the colour of the others; the empty places are blanks.
  std::string blank(23, ' ');
  EXPECT_EQ("\xB3 " + avt(7) + blank + avt(3) + " \xB3 " + avt(7) + blank + avt(3) + " \xB3 " +
                avt(7) + blank + avt(3) + " \xB3",
            lines[19]);
  EXPECT_EQ(lines[9], lines[20]);
  EXPECT_EQ("\xB3 " + avt(9) + "Total Calls:         15" + avt(3) + " \xB3 " + avt(9) +
                "Total Uploads:      300" + avt(3) + " \xB3 " + avt(9) + "Total D/Loads:       90" +
                avt(3) + " \xB3",
            lines[21]);
  EXPECT_EQ("\xC0" + run + "\xC1" + run + "\xC1" + run + "\xD9", lines[22]);
  EXPECT_EQ("", lines[23]);
  EXPECT_EQ(avt(14) + "\x01\x0FSD:\\OPUS\\MISC\\EDTORIAL.BBS", lines[24]);
  // Three cells of 25 and four bars make 79 columns. Each colour sequence is three bytes that take
  // no column, so it is erased before counting.
  for (size_t i : {7u, 8u, 9u, 10u, 19u, 21u, 22u}) {
    std::string shown = lines[i];
    for (size_t at; (at = shown.find('\x16')) != std::string::npos;) shown.erase(at, 3);
    EXPECT_EQ(79u, shown.size()) << "line " << i + 1;
  }
}

// The 50-character name fills its setting: 16 + 50 = 66, and (80 - 66) / 2 = 7. With "x" the odd
// remainder is rounded down, 63 / 2 = 31.
TEST(Report, TitleCentringAndColourBytes) {
  const struct {
    std::string bbs_name;
    size_t pad;
  } kTitles[] = {{"", 32}, {"x", 31}, {std::string(50, 'N'), 7}};
  for (const auto& c : kTitles) {
    SettingsBlock s = default_settings_block();
    s.set_text(kBbsName, c.bbs_name);
    std::vector<std::string> lines = lines_of(report_text(s, ranking_of({})));
    std::string title = "Top 10 Users on " + c.bbs_name;
    EXPECT_EQ(avt(15) + std::string(c.pad, ' ') + title, lines[4]) << c.bbs_name;
    EXPECT_EQ(avt(12) + std::string(c.pad, ' ') + std::string(title.size(), '\xC4'), lines[5]);
  }
  SettingsBlock s = default_settings_block();
  // 271 is 0x010F, so the attribute byte is 15; -1 is 0xFFFF and gives 255.
  s.set_number(kColourBox, 271);
  s.set_number(kColourHeader, -1);
  s.set_text(kAppendFile, "");
  std::vector<std::string> lines = lines_of(report_text(s, ranking_of({})));
  EXPECT_EQ(avt(15), lines[6]);
  EXPECT_EQ(avt(255), lines[4].substr(0, 3));
  EXPECT_EQ(avt(14) + "\x01\x0FS", lines[24]);
}

// Nine digits overrun the eight-column field and must not be cut. The download total, 2147483647 +
// 1, does not fit 32 bits and is expected as the wrapped negative number.
TEST(Report, WideTotalsAreWrittenInFull) {
  Ranking r = ranking_of({{"Ann", 1, 123456789, 2147483647}, {"Bo", 1, 0, 1}});
  std::vector<std::string> lines = lines_of(report_text(default_settings_block(), r));
  EXPECT_NE(std::string::npos, lines[21].find("Total Uploads: 123456789"));
  EXPECT_NE(std::string::npos, lines[21].find("Total D/Loads: -2147483648"));  // wrapped
}

}  // namespace
}  // namespace quorvine
