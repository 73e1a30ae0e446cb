// The screen grid as a web page of its own: the 80 columns in a monospace
// font, the PC palette as CSS colours, blink as a CSS animation, glyphs as
// Unicode, every character escaped. No script and nothing from outside. A
// page holds at most kPageRows rows (some 10 MB at most): a file that runs
// on past them is cut there, with a marker row that says so.
#ifndef BBSVIEW_HTML_PAGE_H_
#define BBSVIEW_HTML_PAGE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bbsview/screen_grid.h"

namespace bbsview {

constexpr int64_t kPageRows = 4000;

// Writes a page row by row: the head at once, each row as the grid gives
// it, the end at finish(). Each piece goes to `out` as it is made.
class PageWriter : public RowSink {
 public:
  using Output = std::function<void(std::string_view)>;

  // `title` (any bytes) names the page.
  PageWriter(std::string_view title, Output out);
  // Takes rows up to kPageRows; the next one cuts the page.
  bool row(const Row& cells) override;
  // Writes the marker of a cut page, if it was cut, and the page's end.
  void finish();

 private:
  Output out_;
  int64_t rows_ = 0;
  bool cut_ = false;
};

// Returns the page of the rows `grid` keeps; `title` (any bytes) names it.
std::string html_page(const ScreenGrid& grid, std::string_view title);

// Returns the CSS colour of PC colour `pc` (0-15), "#rrggbb".
std::string_view css_colour(int pc);

}  // namespace bbsview

#endif  // BBSVIEW_HTML_PAGE_H_
