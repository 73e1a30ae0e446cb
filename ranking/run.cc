/*
 * Picks the install mode or the report mode from the first argument and runs it. The report path
 * goes from user file to table to ranking to display file, telling its progress on the screen. Its
 * steps return a ReportEnd instead of exiting, so run alone chooses between the run-time error
 * exit and the closing run-time line.
 */
#include "ranking/run.h"

#include <cstdio>
#include <memory>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/display_file.h"
#include "platform/dos_error.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "ranking/banner.h"
#include "ranking/install_mode.h"
#include "ranking/program_file.h"
#include "ranking/report.h"
#include "ranking/settings_block.h"
#include "ranking/user_scan.h"
#include "ranking/user_table.h"

namespace ranking {
namespace {

using platform::ExitCode;

// How a report run ended: done, a failure whose line stands on the console,
// or a run-time error (`error` a DOS number) for the run-time error report.
struct ReportEnd {
  ExitCode code = ExitCode::kOk;
  // Stays 0 for a failure already told on the screen; run tests this, not code, to pick the error
  // report.
  int error = 0;
  const char* location = "";
};

ReportEnd failure(platform::Screen* screen, const std::string& message) {
  screen->write_line(message);
  return {ExitCode::kFailure};
}

// Scans and ranks the user file and writes the report, the progress shown
// below the banner.
ReportEnd report_mode(platform::Screen* screen, const SettingsBlock& settings) {
  auto table = std::make_unique<UserTable>();
  std::string user_file = settings.text(kUserFile);
  // The scan places its own cursor on row 8, so the banner must already stand above it.
  ScanResult scan = scan_user_file(user_file, settings.text(kExcludedUser), table.get(), screen);
  switch (scan.status) {
    case ScanStatus::kOk:
      break;
    case ScanStatus::kOpenFailed:
      return failure(screen, "   Unable to Open User file `" + user_file + "'");
    case ScanStatus::kTooManyUsers:
      return failure(screen, "   User file has more than 32767 users");
    case ScanStatus::kIoError:
      return {ExitCode::kFailure, scan.io_error, "scan_user_file"};
  }
  screen->write_line("  Sorting data ...");
  Ranking ranking = rank_users(table.get());

  screen->write_line("  Writing report ...");
  std::string output_file = settings.text(kOutputFile);
  platform::DisplayFile report;
  if (!report.create(output_file).ok()) {
    return failure(screen, "   Unable to Write Data file `" + output_file + "'");
  }
  report.write(report_text(settings, ranking));
  if (platform::IoStatus committed = report.commit(); !committed.ok()) {
    return {ExitCode::kFailure, committed.dos, "write_report"};
  }
  return {};
}

// Writes the run-time line of a report run that took `elapsed_ms`.
void show_run_time(platform::Screen* screen, ExitCode code, int64_t elapsed_ms) {
  screen->set_text_colour(7);
  screen->write_line();
  screen->write_line(run_time_line(static_cast<int>(code), elapsed_ms / 10));
  // Blanks the first 23 columns of the next row and returns to column 1.
  screen->write(std::string(23, ' ') + "\r");
}

}  // namespace

bool wants_install_mode(const std::vector<std::string>& args) {
  // A missing or empty argument counts as a blank, which selects the report mode.
  char first = !args.empty() && !args[0].empty() ? args[0][0] : ' ';
  return first == 'I' || first == 'i';
}

std::string run_time_line(int code, int64_t centiseconds) {
  char time[32];
  // Seconds are padded to three places: 1234 gives " 12.34" and 5 gives "  0.05".
  std::snprintf(time, sizeof time, "%3lld.%02lld", static_cast<long long>(centiseconds / 100),
                static_cast<long long>(centiseconds % 100));
  std::string line = "Run time:";
  line += time;
  line += "s - exit " + std::to_string(code) + " (";
  // Any code but 0 and 1 leaves the parentheses empty.
  if (code == 0) {
    line += "No error";
  } else if (code == 1) {
    line += "Disk I/O Error - run QUORVINE INSTALL to\n\r";
    // The 27 blanks put the second line under the first letter after the parenthesis: 9 for the
    // label, 6 for a time below 1000 s, 12 for "s - exit 1 (".
    line += std::string(27, ' ') + "configure program";
  }
  return line + ")";
}

ExitCode run(const std::vector<std::string>& args) {
  platform::Console console;
  platform::Screen screen(&console);
  SettingsBlock settings = stored_settings_block();
  if (wants_install_mode(args)) {
    platform::Keyboard keys;
    keys.start();  // raw before the form is drawn, so keys typed meanwhile are not echoed onto it
    // The form gets this run's copy of the settings, and write_settings_block as the way to store
    // them.
    return install_mode(&screen, &settings, &keys, write_settings_block);
  }
  show_banner(&screen);
  // Taken after the banner, so drawing it is not counted.
  int64_t start_ms = platform::monotonic_ms();
  ReportEnd end = report_mode(&screen, settings);
  if (end.error != 0) platform::runtime_error_exit(end.error, end.location);
  show_run_time(&screen, end.code, platform::monotonic_ms() - start_ms);
  platform::restore_terminal();
  return end.code;
}

}  // namespace ranking
