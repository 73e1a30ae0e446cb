/*
 * Writes rows of screen cells as an HTML page that needs nothing beside it. PageWriter sends the
 * head from its constructor, one line of spans for each row, and the closing tags from finish(),
 * which has to come once, after the last row. A span's classes come from the cell's attribute byte
 * and match the rules that style_sheet() generates from the palette. html_page() drives the same
 * writer over a grid that has kept its rows.
 */
#include "bbsview/html_page.h"

#include "text/cp437.h"
#include "text/utf8.h"

namespace bbsview {
namespace {

// Indexed by PC colour number, in which bit 0 is blue, bit 1 green, bit 2 red and bit 3 bright.
constexpr std::string_view kPalette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

void append_escaped(std::string* out, uint32_t code_point) {
  switch (code_point) {
    case '&':
      *out += "&amp;";
      break;
    case '<':
      *out += "&lt;";
      break;
    case '>':
      *out += "&gt;";
      break;
    case '"':
      *out += "&quot;";
      break;
    case '\'':
      *out += "&#39;";
      break;
    default:
      text::append_utf8(out, code_point);
  }
}

// The title as text: printable ASCII kept, every other byte a "?".
std::string escaped_title(std::string_view title) {
  std::string out;
  for (char c : title) {
    // Where char is signed, bytes from 128 up would be negative; as unsigned they fail the range
    // test cleanly and become "?".
    unsigned char b = static_cast<unsigned char>(c);
    append_escaped(&out, b >= 32 && b < 127 ? b : '?');
  }
  return out;
}

std::string style_sheet() {
  std::string css =
      "body{margin:0;padding:16px;background:#202020}\n"
      "pre{margin:0;display:inline-block;padding:4px;background:#000000;color:#aaaaaa;"
      "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Consolas,monospace;"
      "font-size:16px;line-height:1.2}\n"
      ".k{animation:blink 1s step-end infinite}\n"
      "@keyframes blink{50%{color:transparent}}\n"
      ".m{outline:1px dotted #55ffff}\n";
  for (int i = 0; i < 16; ++i) {
    css += ".f" + std::to_string(i) + "{color:" + std::string(kPalette[i]) + "}";
    // Backgrounds stop at 7 because the attribute has three bits for them; its top bit means
    // blink.
    if (i < 8) css += ".b" + std::to_string(i) + "{background:" + std::string(kPalette[i]) + "}";
    css += "\n";
  }
  return css;
}

std::string span_class(const Cell& c) {
  // For example 0x8c gives "f12 b0 k" and 0x1e gives "f14 b1".
  std::string s =
      "f" + std::to_string(c.attribute & 0x0f) + " b" + std::to_string((c.attribute >> 4) & 0x07);
  if ((c.attribute & 0x80) != 0) s += " k";
  if (c.marker) s += " m";
  return s;
}

void append_row(std::string* page, const Row& row) {
  Row cells = row;
  // Brings the copy to exactly 80 cells, so a short row still fills the width with default cells.
  cells.resize(kColumns);
  size_t i = 0;
  while (i < cells.size()) {
    size_t j = i;
    // The first comparison is of a cell with itself, so a run has at least one cell and the outer
    // loop moves on.
    while (j < cells.size() && cells[j].attribute == cells[i].attribute &&
           cells[j].marker == cells[i].marker) {
      ++j;
    }
    *page += "<span class=\"" + span_class(cells[i]) + "\">";
    for (size_t k = i; k < j; ++k) append_escaped(page, text::cp437_glyph(cells[k].ch));
    *page += "</span>";
    i = j;
  }
  *page += '\n';
}

// The row that ends a cut page: a marker that says why the rest is missing.
Row cut_marker() {
  ScreenGrid grid;
  grid.marker(marker_text("page cut after " + std::to_string(kPageRows) +
                          " rows, the most a page holds: the file runs on"));
  // The text and its frame come to 67 columns, so the marker fits in the first row; a longer text
  // would lose its end here.
  return grid.rows().front();
}

}  // namespace

std::string_view css_colour(int pc) { return kPalette[pc & 0x0f]; }

PageWriter::PageWriter(std::string_view title, Output out) : out_(std::move(out)) {
  out_("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
       escaped_title(title) + "</title>\n<style>\n" + style_sheet() +
       "</style>\n</head>\n<body>\n<pre>");
}

bool PageWriter::row(const Row& cells) {
  // The cut is made by row 4001, not row 4000, so a page of exactly kPageRows rows ends without a
  // marker.
  if (rows_ == kPageRows) cut_ = true;
  if (cut_) return false;
  ++rows_;
  std::string line;
  append_row(&line, cells);
  out_(line);
  return true;
}

void PageWriter::finish() {
  if (cut_) {
    std::string line;
    append_row(&line, cut_marker());
    out_(line);
  }
  out_("</pre>\n</body>\n</html>\n");
}

std::string html_page(const ScreenGrid& grid, std::string_view title) {
  std::string page;
  // The writer appends to `page` by reference, and the head is already in it after this line.
  PageWriter writer(title, [&](std::string_view piece) { page += piece; });
  for (const Row& row : grid.rows()) {
    if (!writer.row(row)) break;
  }
  writer.finish();
  return page;
}

}  // namespace bbsview
