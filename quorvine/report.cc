/*
 * Turns a filled user table into the bytes of an AVATAR screen. rank_users gathers the ranked
 * lines and totals into a Ranking, and report_text lays them out without touching the table or any
 * file. Colour is a running state: box_line and the opening bar of a row send none of their own,
 * so each table line must leave the box colour behind for the next.
 */
#include "quorvine/report.h"

#include <cstdio>

#include "board/avatar.h"

namespace quorvine {
namespace {

constexpr char kCrLf[] = "\r\n";
const std::string kBar(1, '\xB3');  // │

// Only the low byte counts: a stored 271 gives attribute 15.
std::string colour(const SettingsBlock& settings, const Setting& field) {
  return board::avatar_colour(settings.attribute(field));
}

// A box line: `left`, three runs of 25 horizontal lines split by `middle`, `right`.
std::string box_line(char left, char middle, char right) {
  std::string run(25, '\xC4');
  return left + run + middle + run + middle + run + right;
}

// Eight columns is a minimum, not a limit: 15 gets six blanks, while -2147483648 takes 11
// characters and widens its cell.
std::string total_text(int32_t total) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%8d", total);
  return buf;
}

// With a blank on each side, a 23-character ranking line fills the 25 columns between two bars.
// REQUIRES: place is within all three lists.
std::string place_line(const SettingsBlock& s, const Ranking& r, size_t place) {
  bool first = place == 0;
  std::string line = kBar + " ";
  line += colour(s, first ? kColourTopCaller : kColourOthers) + r.caller_lines[place];
  line += colour(s, kColourBox) + " " + kBar + " ";
  line += colour(s, first ? kColourTopUploader : kColourOthers) + r.uploader_lines[place];
  line += colour(s, kColourBox) + " " + kBar + " ";
  line += colour(s, first ? kColourTopDownloader : kColourOthers) + r.downloader_lines[place];
  line += colour(s, kColourBox) + " " + kBar;
  return line;
}

}  // namespace

Ranking rank_users(UserTable* table) {
  Ranking r;
  r.caller_lines = rank_category(table, &table->calls);
  r.uploader_lines = rank_category(table, &table->uploads);
  r.downloader_lines = rank_category(table, &table->downloads);
  r.total_calls = table->total_calls;
  r.total_uploads = table->total_uploads;
  r.total_downloads = table->total_downloads;
  return r;
}

std::string report_text(const SettingsBlock& s, const Ranking& r) {
  std::string title = "Top 10 Users on " + s.text(kBbsName);
  // Half the free columns, rounded down: a 30-character title gets 25. The subtraction is
  // unsigned, so it relies on the name's capacity of 50, which keeps the title within 66.
  std::string pad((80 - title.size()) / 2, ' ');
  std::string out;
  auto line = [&out](const std::string& text) { out += text + kCrLf; };

  line(std::string("\x0B\x03\x0C") + board::avatar_colour(7));
  line(std::string(21, ' ') + "Quorvine " + kVersion + " - the top ten of an Opus-CBCS board");
  line(board::avatar_colour(8) + std::string(14, ' ') +
       "Calls, uploads and downloads, ranked from USER.DAT");
  line("");
  line(colour(s, kColourHeader) + pad + title);
  line(colour(s, kColourUnderline) + pad + std::string(title.size(), '\xC4'));
  // Sets the colour the frame starts in; this line counts towards the 25.
  line(colour(s, kColourBox));
  line(box_line('\xDA', '\xC2', '\xBF'));
  const char* const kTitles[3] = {"      TOP CALLERS        ", "      TOP UPLOADERS      ",
                                  "     TOP DOWNLOADERS     "};
  std::string titles = kBar;
  for (const char* t : kTitles)
    titles += colour(s, kColourTitles) + t + colour(s, kColourBox) + kBar;
  line(titles);
  line(box_line('\xC3', '\xC5', '\xB4'));
  for (size_t p = 0; p < kPlaces; ++p) line(place_line(s, r, p));
  line(box_line('\xC3', '\xC5', '\xB4'));
  std::string totals = kBar + " ";
  totals += colour(s, kColourTotals) + "Total Calls:   " + total_text(r.total_calls);
  totals += colour(s, kColourBox) + " " + kBar + " ";
  totals += colour(s, kColourTotals) + "Total Uploads: " + total_text(r.total_uploads);
  totals += colour(s, kColourBox) + " " + kBar + " ";
  totals += colour(s, kColourTotals) + "Total D/Loads: " + total_text(r.total_downloads);
  totals += colour(s, kColourBox) + " " + kBar;
  line(totals);
  line(box_line('\xC0', '\xC1', '\xD9'));
  line("");
  line(colour(s, kColourFinalPrompt) + "\x01\x0FS" + s.text(kAppendFile));
  return out;
}

}  // namespace quorvine
