// The screen grid as a web page of its own: the 80 columns in a monospace
// font, the PC palette as CSS colours, blink as a CSS animation, glyphs as
// Unicode, every character escaped. No script and nothing from outside.
#ifndef BBSVIEW_HTML_PAGE_H_
#define BBSVIEW_HTML_PAGE_H_

#include <string>
#include <string_view>

#include "bbsview/screen_grid.h"

namespace bbsview {

// Returns the page; `title` (any bytes) names it.
std::string html_page(const ScreenGrid& grid, std::string_view title);

// Returns the CSS colour of PC colour `pc` (0-15), "#rrggbb".
std::string_view css_colour(int pc);

}  // namespace bbsview

#endif  // BBSVIEW_HTML_PAGE_H_
