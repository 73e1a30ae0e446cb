/*
 * Draws the console banner and carries one report run from the user file to the finished display
 * file. Control goes one way: the banner, the scan into a UserTable, the ranking of that table,
 * the report text, the commit, and then the exit routine. A failed step leaves this path at once,
 * either through the failure line with code 1 or through the run-time error exit. The banner must
 * come first, since it clears the screen and restarts the clock from which the exit routine takes
 * the run time.
 */
#include "ranking/program.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/display_file.h"
#include "platform/dos_error.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "ranking/report.h"
#include "ranking/user_scan.h"
#include "ranking/user_table.h"

namespace ranking {
namespace {

constexpr char kCredit[] = " - a user ranking report for Opus-CBCS 1.10 boards.";
constexpr char kAuthor[] = "[ The ten leading callers, uploaders and downloaders ]";
// The box is 74 columns wide inside. The title row needs 2 + 9 + 5 + 5 + 51 + 2 = 74 with a
// five-character version, the bottom row 10 + 54 + 10 = 74. Another length would shift all that
// follows, as the banner is one wrapping stream.
static_assert(sizeof kCredit - 1 == 51);
static_assert(sizeof kAuthor - 1 == 54);

std::string repeat(char ch, size_t n) { return std::string(n, ch); }

}  // namespace

bool wants_install_mode(int argc, char** argv) {
  // A missing or empty first argument counts as a blank, which selects the report mode.
  char first = argc > 1 && argv[1][0] != '\0' ? argv[1][0] : ' ';
  return first == 'I' || first == 'i';
}

std::string run_time_line(int code, int64_t centiseconds) {
  char time[32];
  // The seconds are padded to three places: 1234 centiseconds give " 12.34".
  std::snprintf(time, sizeof time, "%3lld.%02lld", static_cast<long long>(centiseconds / 100),
                static_cast<long long>(centiseconds % 100));
  std::string line = "Run time:";
  line += time;
  line += "s - exit " + std::to_string(code) + " (";
  if (code == 0) {
    line += "No error";
  } else if (code == 1) {
    line += "Disk I/O Error - run QUORVINE INSTALL to\n\r";
    line += repeat(' ', 27) + "configure program";
  }
  return line + ")";
}

void Program::show_banner() {
  // One stream of characters that wraps at column 80: the double-line box
  // on a field of white shade blocks, shaded grey to its left and below.
  const char shade = '\xB2';
  const struct {
    int text;
    int background;
    std::string characters;
  } kSteps[] = {
      {15, 0, repeat(shade, 82)},
      {15, 1, "\xC9" + repeat('\xCD', 74) + "\xBB"},
      {15, 0, repeat(shade, 3)},
      {7, 0, repeat(shade, 1)},
      {15, 1, "\xBA  "},
      {14, 1, std::string("Quorvine ") + kVersion + " 1.1x"},
      {15, 1, std::string(kCredit) + "  \xBA"},
      {15, 0, repeat(shade, 3)},
      {7, 0, repeat(shade, 1)},
      {15, 1, "\xC8" + repeat('\xCD', 10) + kAuthor + repeat('\xCD', 10) + "\xBC"},
      {15, 0, repeat(shade, 3)},
      {7, 0, repeat(shade, 75)},
      {15, 0, repeat(shade, 84)},
  };
  platform::Screen& s = *screen_;
  s.set_background(0);
  s.set_text_colour(15);
  s.clear();
  for (const auto& step : kSteps) {
    s.set_text_colour(step.text);
    s.set_background(step.background);
    // The steps add up to 480 characters, six full rows. The first 82 fill row 1 and columns 1 and
    // 2 of row 2, so the box starts in column 3.
    s.write(step.characters);
  }
  s.set_text_colour(10);
  s.write_line();
  start_ = std::chrono::steady_clock::now();
}

void Program::exit_program(int code) {
  screen_->set_text_colour(7);
  auto elapsed = std::chrono::steady_clock::now() - start_;
  // Fractions are cut off, not rounded: 1239 ms become 123 centiseconds, shown as "  1.23".
  int64_t centiseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 10;
  screen_->write_line();
  screen_->write_line(run_time_line(code, centiseconds));
  screen_->write(repeat(' ', 23) + "\r");
  // std::exit does not unwind the stack, so the terminal is restored by an explicit call first.
  platform::restore_terminal();
  std::exit(code);
}

void Program::fail(const std::string& message) {
  screen_->write_line(message);
  exit_program(1);
}

void Program::report_mode() {
  show_banner();
  auto table = std::make_unique<UserTable>();
  std::string user_file = settings_.text(kUserFile);
  ScanResult scan = scan_user_file(user_file, settings_.text(kExcludedUser), table.get(), screen_);
  switch (scan.status) {
    case ScanStatus::kOk:
      break;
    case ScanStatus::kOpenFailed:
      // No break is needed, as fail does not return.
      fail("   Unable to Open User file `" + user_file + "'");
    case ScanStatus::kTooManyUsers:
      fail("   User file has more than 32767 users");
    case ScanStatus::kIoError:
      platform::runtime_error_exit(scan.io_error, "scan_user_file");
  }
  screen_->write_line("  Sorting data ...");
  Ranking ranking = rank_users(table.get());

  screen_->write_line("  Writing report ...");
  std::string output_file = settings_.text(kOutputFile);
  platform::DisplayFile report;
  if (!report.create(output_file).ok()) fail("   Unable to Write Data file `" + output_file + "'");
  report.write(report_text(settings_, ranking));
  if (platform::IoStatus committed = report.commit(); !committed.ok()) {
    platform::runtime_error_exit(committed.dos, "write_report");
  }
  exit_program(0);
}

}  // namespace ranking
