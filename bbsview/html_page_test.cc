#include "bbsview/html_page.h"

#include <gtest/gtest.h>

#include <string>

#include "bbsview/display_reader.h"

namespace bbsview {
namespace {

// The page of a file of `rows` lines "x", written row by row as bbsview writes it.
std::string page_of_lines(int64_t rows) {
  std::string page;
  PageWriter writer("T", [&](std::string_view piece) { page += piece; });
  ScreenGrid grid(&writer);
  std::string bytes;
  for (int64_t i = 0; i < rows; ++i) bytes += "x\r\n";
  read_display_file(bytes, &grid);
  grid.finish();
  writer.finish();
  return page;
}

size_t count(const std::string& s, std::string_view what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(HtmlPage, APageIsCutAfterItsLastRowWithAMarkerSayingWhy) {
  const std::string kCut = "page cut after " + std::to_string(kPageRows) + " rows";
  // The last line end makes one more, empty row.
  std::string full = page_of_lines(kPageRows - 1);
  EXPECT_EQ(std::string::npos, full.find(kCut));
  EXPECT_EQ(static_cast<size_t>(kPageRows) - 1, count(full, ">x "));
  EXPECT_TRUE(full.ends_with("</pre>\n</body>\n</html>\n"));

  std::string cut = page_of_lines(3 * kPageRows);
  EXPECT_EQ(static_cast<size_t>(kPageRows), count(cut, ">x "));
  size_t marker = cut.find(kCut);
  ASSERT_NE(std::string::npos, marker);
  EXPECT_EQ(std::string::npos, cut.find(">x ", marker));  // the last row
  EXPECT_NE(std::string::npos, cut.rfind("<span class=\"f0 b3 m\">", marker));
  EXPECT_TRUE(cut.ends_with("</pre>\n</body>\n</html>\n"));
  // The same rows from the grid that keeps them all.
  ScreenGrid grid;
  std::string bytes;
  for (int64_t i = 0; i < 3 * kPageRows; ++i) bytes += "x\r\n";
  read_display_file(bytes, &grid);
  EXPECT_EQ(cut, html_page(grid, "T"));
}

}  // namespace
}  // namespace bbsview
