#include "callers/mecca_output.h"

#include "board/caller_text.h"
#include "platform/display_file.h"
#include "terminal/console.h"
#include "text/decimal.h"

namespace callers {
namespace {

// The program's own banner; it holds no bracket, since the MECCA comment
// that carries it ends at the first `]`.
constexpr const char* kBanner = "Callers 1.0 - recent callers list for Maximus";
constexpr const char* kConsoleEnd = "\n";
constexpr const char* kFileEnd = "\r\n";
constexpr char kBullet = '\xF9';
constexpr char kRule = '\xC4';
constexpr const char* kColumnTitles =
    "Time of call  User name/alias                       Calls to-date  Time online";

std::string token(std::string_view colour) { return "[" + std::string(colour) + "]"; }
std::string blink_token(std::string_view colour) { return "[" + std::string(colour) + " blink]"; }

// The day of a call and the time of day, as " 5-" and " 9:05".
void append_when(std::string* out, int day) {
  text::append_decimal(out, day, 2);
  out->push_back('-');
}
void append_at(std::string* out, int hour, int minute) {
  out->push_back(' ');
  text::append_decimal(out, hour, 2);
  out->push_back(':');
  text::append_decimal(out, minute, 2, '0');
}

// Blanks up to `width` columns after text that shows `visible` of them.
void pad(std::string* out, size_t visible, size_t width) {
  if (visible < width) out->append(width - visible, ' ');
}

// The four runs span the columns that write_row fills: 12 + 2 + 36 + 2 + 13 + 2 + 11 = 78
// characters.
std::string rule_line() {
  return std::string(12, kRule) + "  " + std::string(36, kRule) + "  " + std::string(13, kRule) +
         "  " + std::string(11, kRule);
}

}  // namespace

void MeccaOutput::both(std::string_view console_text, std::string_view file_text) {
  console_.write(console_text);
  file_.write(file_text);
}

std::string MeccaOutput::period() const {
  if (settings_.days == 1) return "24 hours";
  return std::to_string(settings_.days) + " days";
}

void MeccaOutput::write_header() {
  const ControlSettings& s = settings_;
  console_.write(std::string(kBanner) + kConsoleEnd + kConsoleEnd);
  file_.write(std::string("[comment ") + kBanner + "]" + kFileEnd);

  int margin = (48 - static_cast<int>(s.system.size())) / 2 - 1;
  for (int i = 0; i < margin; ++i) both(" ", " ");

  std::string bullet(1, kBullet);
  console_.write(bullet + " Callers to ");
  console_.write_caller_text(s.system);  // the control file's bytes
  console_.write(" in last ");
  file_.write(blink_token(s.c_header) + bullet + token(s.c_header) + " Callers to " +
              token(s.c_system) + s.system + token(s.c_header) + " in last ");
  both(period(), period());
  console_.write(" " + bullet + kConsoleEnd + kConsoleEnd);
  file_.write(" " + blink_token(s.c_header) + bullet + kFileEnd + kFileEnd);

  console_.write(std::string(kColumnTitles) + kConsoleEnd);
  file_.write(token(s.c_table) + kColumnTitles + kFileEnd);
  console_.write(rule_line() + kConsoleEnd);
  file_.write(token(s.c_line) + rule_line() + kFileEnd);
  console_.flush();
}

void MeccaOutput::write_row(const CallRow& row) {
  // Each output's row is made in a reused buffer and handed on whole, the
  // file's with each `[` of the caller's text doubled. Widths count what is shown.
  const size_t name = row.user_name.size(), calls = row.calls_to_date.size();
  const size_t online = row.time_online.size();
  write_console_row(row, name, calls, online);

  const ControlSettings& s = settings_;
  text_.clear();
  text_ += '[';
  text_ += s.c_data;
  text_ += ']';
  append_when(&text_, row.day);
  board::append_escaped_mecca(&text_, row.month);
  append_at(&text_, row.hour, row.minute);
  text_ += "  [";
  text_ += s.c_name;
  text_ += ']';
  board::append_escaped_mecca(&text_, row.user_name);
  pad(&text_, name, 36);
  text_ += "  [";
  text_ += s.c_data;
  text_ += ']';
  pad(&text_, calls, 8);
  board::append_escaped_mecca(&text_, row.calls_to_date);
  text_ += "       ";
  pad(&text_, online, 7);
  board::append_escaped_mecca(&text_, row.time_online);
  text_ += kFileEnd;
  file_.write(text_);
}

void MeccaOutput::write_console_row(const CallRow& row, size_t name, size_t calls, size_t online) {
  // The row's own text is ASCII, the same bytes on every console; the
  // caller's goes through the console's rule (bytes 128-159 of it are C1
  // controls to a terminal that is not UTF-8) after its controls are blanked.
  console_text_.clear();
  append_when(&console_text_, row.day);
  append_caller_text(row.month);
  append_at(&console_text_, row.hour, row.minute);
  console_text_ += "  ";
  append_caller_text(row.user_name);
  pad(&console_text_, name, 36);
  console_text_ += "  ";
  pad(&console_text_, calls, 8);
  append_caller_text(row.calls_to_date);
  console_text_ += "       ";
  pad(&console_text_, online, 7);
  append_caller_text(row.time_online);
  console_text_ += kConsoleEnd;
  console_.write_raw(console_text_);
  console_.flush_if_terminal();
}

void MeccaOutput::append_caller_text(std::string_view text) {
  caller_text_.clear();
  board::append_blanked(&caller_text_, text);
  console_.append_shown_caller_text(&console_text_, caller_text_);
}

void MeccaOutput::write_no_callers() {
  const ControlSettings& s = settings_;
  // Only the console wording depends on the period; the file's line ends in the same face for one
  // day or several.
  if (s.days == 1) {
    console_.write(std::string("No callers in last 24 hours") + kConsoleEnd);
  } else {
    console_.write("No callers in last " + period() + " :-(" + kConsoleEnd);
  }
  file_.write(token(s.c_data) + "No callers in last " + period() + " " + token(s.c_name) + ":-(" +
              kFileEnd);
}

void MeccaOutput::write_trailer() {
  // The file stays uncommitted here, so that run can still abandon it if reading the log failed.
  file_.write(std::string("[white]") + kFileEnd);
  console_.flush();
}

}  // namespace callers
