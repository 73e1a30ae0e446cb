#include "bbsview/screen_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "bbsview/display_reader.h"

namespace bbsview {
namespace {

// `n` numbered lines, "L1" to "Ln", each ending in CR LF.
std::string lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "L" + std::to_string(i) + "\r\n";
  return s;
}

TEST(ScreenGrid, CursorMovesStayOnTheTwentyFiveRowsAtTheBottomOfTheStream) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t rows;        // kept in all
    int row;            // where "X" stands
    std::string shown;  // that row's text
  };
  const Case kCases[] = {
      {"ANSI down 9999", "\x1b[9999BX", 25, 25, "X"},
      {"ANSI place at row 30", "\x1b[30;1HX", 25, 25, "X"},
      {"AVATAR place at row 200", "\x16\x08\xc8\x01X", 25, 25, "X"},
      {"home after scrolling is the screen's top", lines(30) + "\x1b[HX", 31, 7, "X7"},
      {"up 99 stops at the screen's top", lines(30) + "\x1b[99AX", 31, 7, "X7"},
      {"down 99 stops at its bottom", lines(30) + "\x1b[3A\x1b[99BX", 31, 31, "X"},
      {"restore goes back to the screen row saved", "\x1b[5;1H\x1b[s" + lines(40) + "\x1b[uX", 45,
       25, "X21"},
      {"a clear screen keeps what scrolled off", lines(30) + "\x0cX", 7, 7, "X"},
  };
  for (const Case& c : kCases) {
    ScreenGrid grid;
    read_display_file(c.bytes, &grid);
    EXPECT_EQ(c.rows, grid.rows().size()) << c.name;
    EXPECT_EQ(c.shown, grid.text(c.row)) << c.name;
  }
  ScreenGrid cleared;
  read_display_file(lines(30) + "\x0cX", &cleared);
  EXPECT_EQ("L6", cleared.text(6));  // the last row that scrolled off
}

// Keeps what the grid sends; wants at most `limit` rows.
class Rows : public RowSink {
 public:
  explicit Rows(size_t limit = SIZE_MAX) : limit_(limit) {}
  bool row(const Row& cells) override {
    text += static_cast<char>(cells[0].ch);
    text += static_cast<char>(cells[1].ch);
    text += '|';
    return text.size() / 3 < limit_;
  }
  std::string text;

 private:
  size_t limit_;
};

TEST(ScreenGrid, RowsGoToTheSinkAsTheyLeaveTheScreen) {
  std::string bytes;
  std::string want;
  for (int i = 0; i < 1000; ++i) {
    std::string two = {static_cast<char>('a' + i % 26), static_cast<char>('a' + i / 26 % 26)};
    bytes += two + "\r\n";
    want += two + "|";
  }
  Rows sink;
  ScreenGrid grid(&sink);
  read_display_file(bytes, &grid);
  EXPECT_EQ(25u, grid.rows().size());  // one screen, the last line's end making the last row
  grid.finish();
  EXPECT_EQ(want + "  |", sink.text);
  EXPECT_TRUE(grid.rows().empty());

  Rows three(3);
  ScreenGrid stopped(&three);
  std::vector<Command> met = read_display_file(bytes + "\x07", &stopped);
  EXPECT_TRUE(stopped.done());
  EXPECT_TRUE(met.empty());  // reading stopped long before the bell
  EXPECT_EQ(9u, three.text.size());
}

}  // namespace
}  // namespace bbsview
