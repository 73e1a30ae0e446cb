/*
 * Checks the cell grid by making small changes to it and comparing what each row then holds, and
 * by reading just outside its bounds. Each table case starts from blank rows in attribute 1,
 * applies its change, and goes through shown(), which gives one string per row, so a missing or
 * extra row fails the comparison as a wrong cell does. Attributes are seen only at columns 1 and
 * 80; the text shows what happened between them.
 */
#include "terminal/cell_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace terminal {
namespace {

// Each row's text with trailing blanks dropped, and the attribute of column 1
// and column 80, as "text|A,B": enough to see where cells went.
std::vector<std::string> shown(const CellGrid& grid) {
  std::vector<std::string> rows;
  for (int r = 1; r <= grid.size(); ++r) {
    std::string s = grid.text(r);
    // On a row of blanks find_last_not_of() gives npos, and npos + 1 wraps to 0, so the whole
    // string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    rows.push_back(s + "|" + std::to_string(grid.cell(1, r).attribute) + "," +
                   std::to_string(grid.cell(80, r).attribute));
  }
  return rows;
}

TEST(CellGrid, SetsFillsScrollsAndTruncatesRowsOfEightyCells) {
  struct Case {
    const char* name;
    int rows;  // made with this many blank rows in attribute 1
    std::function<void(CellGrid&)> change;
    std::vector<std::string> expected;
  };
  const Case kCases[] = {
      {"set grows the grid to the row, in default cells",
       0,
       [](CellGrid& g) {
         // Rows 1 and 2 have to appear as well. The 7s are the default cell's attribute; the 9
         // sits in column 2, where shown() does not look.
         g.set(2, 3, Cell{'x', 9});
       },
       {"|7,7", "|7,7", " x|7,7"}},
      {"set outside the columns is ignored, and adds no row",
       1,
       [](CellGrid& g) {
         // Row 2 does not exist yet, so growing the grid before checking the column would show up
         // as a second row.
         g.set(0, 2, Cell{'a', 9});
         g.set(81, 1, Cell{'b', 9});
       },
       {"|1,1"}},
      {"fill_row from a column to the end",
       1,
       [](CellGrid& g) {
         g.set(1, 1, Cell{'k', 1});
         g.fill_row(1, 2, Cell{'-', 4});
       },
       {"k" + std::string(79, '-') + "|1,4"}},
      {"fill_row past column 80 changes nothing, before column 1 all",
       2,
       [](CellGrid& g) {
         g.fill_row(1, 81, Cell{'-', 4});
         // A start before column 1 is taken as column 1: 80 cells are filled.
         g.fill_row(2, -5, Cell{'=', 4});
       },
       {"|1,1", std::string(80, '=') + "|4,4"}},
      {"scroll drops the top row and adds a blank one at the bottom",
       2,
       [](CellGrid& g) {
         g.set(1, 1, Cell{'a', 1});
         g.set(1, 2, Cell{'b', 1});
         g.scroll(Cell{' ', 5});
       },
       {"b|1,1", "|5,5"}},
      {"fill sets every cell of every row",
       2,
       [](CellGrid& g) {
         g.fill(Cell{'.', 3});
       },
       {std::string(80, '.') + "|3,3", std::string(80, '.') + "|3,3"}},
      {"truncate keeps the first rows, pop_front drops the top one",
       3,
       [](CellGrid& g) {
         g.set(1, 1, Cell{'a', 1});
         g.set(1, 2, Cell{'b', 1});
         g.truncate(2);
         // Three rows become two, then one: the row with 'b', which was second.
         g.pop_front();
       },
       {"b|1,1"}},
  };
  for (const Case& c : kCases) {
    CellGrid grid(c.rows, Cell{' ', 1});
    c.change(grid);
    EXPECT_EQ(c.expected, shown(grid)) << c.name;
  }
}

TEST(CellGrid, OutsideTheGridIsADefaultBlankCell) {
  CellGrid grid(1, Cell{'#', 0x1F, true});
  EXPECT_EQ((Cell{'#', 0x1F, true}), grid.cell(80, 1));
  // One step past each edge: columns 0 and 81, then rows 0 and 2 of a grid of one row.
  for (auto [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 2}}) {
    EXPECT_EQ(Cell{}, grid.cell(column, row)) << column << "," << row;
  }
  // A row outside the grid still reads as 80 blanks, not as an empty string.
  EXPECT_EQ(std::string(80, ' '), grid.text(2));
  EXPECT_EQ(std::string(80, '#'), grid.text(1));
}

}  // namespace
}  // namespace terminal
