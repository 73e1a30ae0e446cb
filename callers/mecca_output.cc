#include "callers/mecca_output.h"

#include <cstdio>

#include "platform/caller_text.h"
#include "platform/console.h"
#include "platform/display_file.h"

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

// Pads `shown` (what the reader sees, `visible` characters wide) to `width`.
std::string pad_right(std::string shown, size_t visible, size_t width) {
  if (visible < width) shown.append(width - visible, ' ');
  return shown;
}

std::string pad_left(const std::string& shown, size_t visible, size_t width) {
  return visible < width ? std::string(width - visible, ' ') + shown : shown;
}

std::string two_digits(int value, bool zero_fill) {
  char buf[16];
  std::snprintf(buf, sizeof buf, zero_fill ? "%02d" : "%2d", value);
  return buf;
}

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
  console_.write(bullet + " Callers to " + s.system + " in last ");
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
  const ControlSettings& s = settings_;
  std::string when = two_digits(row.day, false) + "-";
  std::string at = " " + two_digits(row.hour, false) + ":" + two_digits(row.minute, true);
  // The console gets the caller's text with control bytes blanked; the file
  // also gets each `[` doubled. Widths count what is shown.
  std::string name = platform::blank_controls(row.user_name);
  std::string calls = platform::blank_controls(row.calls_to_date);
  std::string online = platform::blank_controls(row.time_online);
  std::string month = platform::blank_controls(row.month);

  // Caller text apart: bytes 128-159 of it are C1 controls to a terminal that is not UTF-8.
  console_.write(when);
  console_.write_caller_text(month);
  console_.write(at + "  ");
  console_.write_caller_text(name);
  console_.write(pad_right("", name.size(), 36) + "  " + pad_left("", calls.size(), 8));
  console_.write_caller_text(calls);
  console_.write("       " + pad_left("", online.size(), 7));
  console_.write_caller_text(online);
  console_.write(kConsoleEnd);
  file_.write(token(s.c_data) + when + platform::escape_mecca(row.month) + at + "  " +
              token(s.c_name) + pad_right(platform::escape_mecca(row.user_name), name.size(), 36) +
              "  " + token(s.c_data) +
              pad_left(platform::escape_mecca(row.calls_to_date), calls.size(), 8) + "       " +
              pad_left(platform::escape_mecca(row.time_online), online.size(), 7) + kFileEnd);
  console_.flush_if_terminal();
}

void MeccaOutput::write_no_callers() {
  const ControlSettings& s = settings_;
  if (s.days == 1) {
    console_.write(std::string("No callers in last 24 hours") + kConsoleEnd);
  } else {
    console_.write("No callers in last " + period() + " :-(" + kConsoleEnd);
  }
  file_.write(token(s.c_data) + "No callers in last " + period() + " " + token(s.c_name) + ":-(" +
              kFileEnd);
}

void MeccaOutput::write_trailer() {
  file_.write(std::string("[white]") + kFileEnd);
  console_.flush();
}

}  // namespace callers
