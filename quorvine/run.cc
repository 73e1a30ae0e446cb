#include "quorvine/run.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "platform/clock.h"
#include "platform/display_file.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/run_end.h"
#include "quorvine/banner.h"
#include "quorvine/install_mode.h"
#include "quorvine/program_file.h"
#include "quorvine/report.h"
#include "quorvine/settings_block.h"
#include "quorvine/user_scan.h"
#include "quorvine/user_table.h"
#include "terminal/console.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"
#include "terminal/terminal.h"

namespace quorvine {
namespace {

using platform::ExitCode;
using platform::RunEnd;

// The reasons of a report refused over one of the board's own files.
constexpr char kSameAsUserFile[] = "Same file as the user file";
constexpr char kSameAsProgramFile[] = "Same file as the program file";

// A report run ends done, with a failure whose line stands on the console
// (its complaint "NAME: REASON" for standard error once the run ends), or
// with the run-time error report.
RunEnd failure(terminal::Screen* screen, const std::string& message, std::string why) {
  screen->write_line(message);
  return RunEnd::Failure(std::move(why));
}

RunEnd runtime_error(const platform::IoStatus& status, const char* location,
                     const std::string& name) {
  return RunEnd::ForFailure(
      status, RunEnd::RuntimeError(status.dos, location, name + ": " + status.text()));
}

// The failure "   Unable to WHAT `NAME'" for the file `name`, which `status`
// failed. The name is a setting's bytes: shown, never acted on.
RunEnd file_failure(terminal::Screen* screen, const std::string& what, const std::string& name,
                    const platform::IoStatus& status) {
  screen->write_characters("   Unable to " + what + " `" + name + "'");
  screen->write("\r\n");
  return RunEnd::ForFailure(status, RunEnd::Failure(name + ": " + status.text()));
}

// The failure of a file named by the setting `setting`, with the line that
// says how to set it on Linux when its name begins with a drive letter.
RunEnd with_dos_path_note(RunEnd end, const std::string& name, const char* setting) {
  end.note = platform::dos_path_note(name, setting, "set-quorvine-block or quorvine --install");
  return end;
}

// Refuses a report whose name leads to the user file or to this program's
// own file, whatever the spelling or link: writing it would replace them.
platform::IoStatus refuse_board_file(const std::string& output_file, const std::string& user_file) {
  platform::IoStatus refused;
  std::optional<size_t> input =
      platform::input_at(output_file, {user_file, platform::own_program_path()}, &refused);
  if (!input) return refused;
  return platform::IoStatus::Refused(*input == 0 ? kSameAsUserFile : kSameAsProgramFile);
}

// Scans and ranks the user file and writes the report, the progress shown
// below the banner.
RunEnd report_mode(terminal::Screen* screen, const SettingsBlock& settings) {
  auto table = std::make_unique<UserTable>();
  std::string user_file = settings.text(kUserFile);
  ScanResult scan = scan_user_file(user_file, settings.text(kExcludedUser), table.get(), screen);
  switch (scan.status) {
    case ScanStatus::kOk:
      break;
    case ScanStatus::kOpenFailed:
      return with_dos_path_note(file_failure(screen, "Open User file", user_file, scan.io),
                                user_file, "user_file");
    case ScanStatus::kTooManyUsers:
      return failure(screen, "   User file has more than 32767 users",
                     user_file + ": more than 32767 records, the most a board's user count holds");
    case ScanStatus::kIoError:
      return runtime_error(scan.io, "scan_user_file", user_file);
  }
  screen->write_line("  Sorting data ...");
  Ranking ranking = rank_users(table.get());

  screen->write_line("  Writing report ...");
  std::string output_file = settings.text(kOutputFile);
  platform::DisplayFile report;
  platform::IoStatus created = refuse_board_file(output_file, user_file);
  if (created.ok()) created = report.create(output_file);
  if (!created.ok()) {
    return with_dos_path_note(file_failure(screen, "Write Data file", output_file, created),
                              output_file, "output_file");
  }
  report.write(report_text(settings, ranking));
  if (platform::IoStatus committed = report.commit(); !committed.ok()) {
    return runtime_error(committed, "write_report", output_file);
  }
  return RunEnd::Ok();
}

// Writes the run-time line of a report run that took `elapsed_ms`.
void show_run_time(terminal::Screen* screen, int code, int64_t elapsed_ms) {
  screen->set_text_colour(7);
  screen->write_line();
  screen->write_line(run_time_line(code, elapsed_ms / 10));
  screen->write(std::string(23, ' ') + "\r");
}

// Runs the install mode on the terminal's alternate screen. A terminal too
// small for the form stops it before anything is drawn. A failed save is
// told again on the shell's screen, where the form's own line went with the
// alternate screen, and a save refused for a reason of its own says why.
RunEnd install(terminal::Screen* screen, SettingsBlock* settings) {
  // A set-ID copy would save a settings block its caller may not write: the
  // rights were given up at the start, and the form is not offered.
  if (platform::started_set_id()) {
    return RunEnd::Failure(
        "install refused: started set-user-ID or set-group-ID, whose rights it gave "
        "up; run \"quorvine install\" as the user who owns the program file");
  }
  if (platform::output_silenced()) {
    return RunEnd::Failure(
        "the install form is not shown under --quiet; run \"quorvine install\" without it");
  }
  if (std::string small = terminal::Screen::terminal_too_small(); !small.empty()) {
    return RunEnd::Failure("the install form cannot be shown: " + small +
                           "; make the window larger, or set the fields with set-quorvine-block");
  }
  terminal::Keyboard keys;
  keys.start();  // raw before the form is drawn, so keys typed meanwhile are not echoed onto it
  bool alternate = screen->enter_alternate_screen();
  // Told when the form opens, not after every field is edited; the form may still be viewed.
  std::string notice;
  if (platform::IoStatus writable = check_settings_block_writable(); !writable.ok()) {
    notice = "Changes cannot be saved: " + writable.text() + " - " + platform::own_program_path();
  }
  platform::IoStatus saved;
  ExitCode code = install_mode(
      screen, settings, &keys,
      [&saved](const SettingsBlock& block) {
        saved = write_settings_block(block);
        return saved.dos;
      },
      notice);
  if (keys.ended()) return terminal::run_end_for(keys.end());  // finish restores the terminal
  terminal::restore_terminal();
  // The form's own line went with the alternate screen: it is told again.
  if (alternate && code != ExitCode::kOk) platform::warn("Error writing to Executable.");
  RunEnd end;
  end.code = static_cast<int>(code);
  if (saved.reason != nullptr && std::strcmp(saved.reason, kProgramFileReplaced) == 0) {
    end.complaint = saved.reason;
  } else if (!saved.ok()) {
    end.complaint = platform::own_program_path() + ": " + saved.text();
  }
  return end;
}

}  // namespace

bool wants_install_mode(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--install") return true;
  }
  char first = !args.empty() && !args[0].empty() ? args[0][0] : ' ';
  return first == 'I' || first == 'i';
}

std::string run_time_line(int code, int64_t centiseconds) {
  char time[32];
  std::snprintf(time, sizeof time, "%3lld.%02lld", static_cast<long long>(centiseconds / 100),
                static_cast<long long>(centiseconds % 100));
  std::string line = "Run time:";
  line += time;
  line += "s - exit " + std::to_string(code) + " (";
  if (code == 0) {
    line += "No error";
  } else if (code == 1) {
    line += "Disk I/O Error - run QUORVINE INSTALL to\n\r";
    line += std::string(27, ' ') + "configure program";
  }
  return line + ")";
}

namespace {

int run(const std::vector<std::string>& args) {
  remove_orphaned_program_copies();  // every run, report or install
  terminal::Console console;
  terminal::Screen screen(&console);
  SettingsBlock settings = stored_settings_block();
  if (wants_install_mode(args)) return platform::finish(install(&screen, &settings));
  show_banner(&screen);
  int64_t start_ms = platform::monotonic_ms();
  RunEnd end = report_mode(&screen, settings);
  if (end.dos == 0) show_run_time(&screen, end.code, platform::monotonic_ms() - start_ms);
  // The terminal restored first, so that finish's line stands below the screen.
  terminal::restore_terminal();
  return platform::finish(end);
}

constexpr char kHelp[] =
    "Usage: quorvine [-q] [--color=WHEN] [install | --install]\n"
    "Writes the ranking report of an Opus-CBCS 1.10 board: the ten leading\n"
    "callers, uploaders and downloaders of its user file, with the totals, as an\n"
    "AVATAR display file.\n"
    "\n"
    "  install, --install\n"
    "                  edit the settings in the install form (install: any\n"
    "                  first argument that starts with I or i)\n"
    "  -q, --quiet     nothing on standard output, only errors on standard error\n"
    "                  (the install form is then refused)\n"
    "  --color=WHEN    colours on the console: auto (on a terminal unless\n"
    "                  NO_COLOR is set), always or never\n"
    "  -h, --help, /?  show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Settings: the settings block inside this program file, read at every start;\n"
    "changed by \"quorvine install\" or set-quorvine-block. A copy of the program\n"
    "carries its settings; the directory of the file must be writable to save.\n"
    "\n"
    "Off a terminal with TERM unset (cron), the console is plain lines; NO_COLOR\n"
    "drops colours. Exit status: 0 when the report was written or the install\n"
    "form ended, 1 when a file cannot be opened or written, 2 for an option it\n"
    "does not take (nothing read or written), N after \"Runtime error N at ...\"\n"
    "(a DOS error number); the file and the reason go to standard error. See\n"
    "man quorvine.\n";

}  // namespace

const terminal::Program kProgram = {
    "quorvine", kHelp, kVersion, terminal::OptionCheck::kChecked, {{"--install"}}, true, run};

}  // namespace quorvine
