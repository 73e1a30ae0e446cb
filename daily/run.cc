#include "daily/run.h"

#include <ctime>

#include "daily/bbs_unit.h"
#include "daily/callers_list.h"
#include "daily/runtime_error.h"
#include "daily/settings.h"
#include "daily/setup_screen.h"
#include "daily/text_format.h"
#include "daily/user_list.h"
#include "platform/console.h"
#include "platform/display_file.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/dos_text_reader.h"

namespace daily {
namespace {

constexpr char kBanner[] =
    "Veskar version 1.2\n"
    "Written for Maximus sysops by the board tools team\n"
    "Home board: the Vardeloon System, somewhere on the net\n"
    "Net addresses: 2:000/000 and 99:000/000\n"
    "Telephone: +00 000 000000 (data only)\n"
    "\n";
constexpr char kBadOutput[] = "\aSomething wrong with output path or file! \n";

struct Arguments {
  bool setup = false;
  bool user_list = false;
};

// Returns an argument as the program compares it: in code page 437 (typed
// as UTF-8 on a UTF-8 locale), upper-cased.
std::string argument(const std::string& arg) {
  return upper_case(platform::locale_is_utf8() ? utf8_to_cp437(arg) : arg);
}

Arguments parse_arguments(const std::vector<std::string>& args) {
  Arguments a;
  if (!args.empty()) a.setup = argument(args[0]) == "/SETUP";
  for (size_t i = 0; i < args.size() && i < 2; ++i) {
    if (argument(args[i]) == "/ULIST") a.user_list = true;
  }
  return a;
}

std::tm local_now() {
  std::time_t now = std::time(nullptr);
  std::tm date{};
  localtime_r(&now, &date);
  return date;
}

void start_bbs_unit() {
  io_latch().clear();
  std::string notice = start_notice(local_now());
  if (notice.empty()) return;
  console().write(notice);
  console().flush();
  delay_ms(1000);
}

void run_setup(Settings* s, SettingsFile* file) {
  keyboard().start();
  screen().hide_cursor();
  setup_screen(screen(), keyboard(), s, file);
}

// Opens "VESKAR.CFG" and reads its record; a first run fills in the form
// and saves it instead.
Settings load_settings(SettingsFile* file) {
  if (file->open(kSettingsFileName) != 0) {
    Settings s = default_settings();
    run_setup(&s, file);
    return s;
  }
  Settings s;
  if (int code = file->load(&s)) runtime_error(code, "read_settings");
  return s;
}

// Moves the log to the saved position, or to its start when the log is now
// shorter. Returns false when the move fails.
bool resume(platform::DosTextReader& log, int32_t* log_offset) {
  if (log.size() < *log_offset) {
    *log_offset = 0;
    return true;
  }
  return log.seek(*log_offset);
}

platform::ExitCode write_callers_list(Settings* s) {
  platform::Console& con = console();
  platform::DisplayFile list;
  if (!list.create(s->output_dir + s->callers_file_name + ".BBS").ok()) {
    con.write(kBadOutput);
    return platform::ExitCode::kFailure;
  }
  std::tm date = local_now();
  std::string log_name = s->maximus_dir + s->log_file_name;
  platform::DosTextReader log;
  if (!log.open(platform::resolve_dos_path(log_name)).ok()) {
    con.write("\aMaximus LOG file \"" + log_name + "\"not found!\n");
    return platform::ExitCode::kFailure;
  }
  if (!resume(log, &s->log_offset)) {
    con.write("Log file Seek error.\n");
    return platform::ExitCode::kFailure;
  }
  list.write(callers_list_head(s->board_name));
  std::string user_file = s->maximus_dir + "User.BBS";
  ScanInput in{s->sysop_name, user_file, LogDate{date.tm_mday, date.tm_mon + 1}};
  scan_log(log, in, list, con, &s->log_offset);
  if (!log.status().ok()) {
    list.abandon();  // the run ends from inside: no half list is left behind
    runtime_error(log.status().dos, "read_log");
  }
  list.write(callers_list_tail());
  con.write(cursor_to(1, 9) + "Todays callers list created!\n\n");
  if (platform::IoStatus committed = list.commit(); !committed.ok()) {
    runtime_error(committed.dos, "write_callers_list");
  }
  return platform::ExitCode::kOk;
}

}  // namespace

platform::ExitCode run(const std::vector<std::string>& args) {
  Arguments a = parse_arguments(args);
  start_bbs_unit();
  hide_cursor();
  SettingsFile file;
  Settings s = load_settings(&file);
  if (a.setup) run_setup(&s, &file);
  console().write(clear_screen() + kBanner);

  platform::ExitCode result = write_callers_list(&s);
  if (result == platform::ExitCode::kOk) {
    save_settings(s, &file);
    file.close();
    if (a.user_list && write_user_list(s, console()) == UserListResult::kCannotCreate) {
      console().write(kBadOutput);
      result = platform::ExitCode::kFailure;
    }
  }
  show_cursor();
  console().flush();
  return result;
}

}  // namespace daily
