#include "daily/run.h"

#include <ctime>
#include <limits>

#include "daily/bbs_unit.h"
#include "daily/callers_list.h"
#include "daily/io_latch.h"
#include "daily/outcome.h"
#include "daily/settings.h"
#include "daily/setup_screen.h"
#include "daily/text_format.h"
#include "daily/user_list.h"
#include "platform/ansi.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/display_file.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/dos_text_reader.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/terminal.h"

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

// What the run talks to: the console on standard output, the setup form's
// screen drawn on it, the keyboard on standard input, and the unit's latch.
struct Devices {
  platform::Console console{1};
  platform::Screen screen{&console};
  platform::Keyboard keyboard{0};
  IoLatch latch;
};

struct Arguments {
  bool setup = false;
  bool user_list = false;
};

// Returns an argument as the program compares it: in code page 437 (typed
// as UTF-8 on a UTF-8 locale), upper-cased.
std::string argument(const std::string& arg) {
  return upper_case(platform::locale_is_utf8() ? platform::utf8_to_cp437(arg) : arg);
}

Arguments parse_arguments(const std::vector<std::string>& args) {
  Arguments a;
  if (!args.empty()) a.setup = argument(args[0]) == "/SETUP";
  for (size_t i = 0; i < args.size() && i < 2; ++i) {
    if (argument(args[i]) == "/ULIST") a.user_list = true;
  }
  return a;
}

// The console's own cursor writes leave the cursor where the text put it;
// the screen would move it to its own idea of the cursor position.
void write_cursor_state(platform::Console& console, const char* sequence) {
  platform::note_screen_output();
  console.write(sequence);
}

Outcome run_setup(Devices& d, Settings* s, SettingsFile* file) {
  d.keyboard.start();
  d.screen.hide_cursor();
  return setup_screen(d.screen, d.keyboard, s, file);
}

// Opens "VESKAR.CFG" and reads its record into `s`; a first run fills in
// the form and saves it instead.
Outcome load_settings(Devices& d, SettingsFile* file, Settings* s) {
  if (file->open(kSettingsFileName) != 0) {
    *s = default_settings();
    return run_setup(d, s, file);
  }
  if (int code = file->load(s)) return Outcome::RuntimeError(code, "read_settings");
  return Outcome::Ok();
}

// Writes today's callers list from the log, resuming at the saved offset,
// and moves that offset to today's first call.
Outcome write_callers_list(Devices& d, Settings* s) {
  platform::DisplayFile list;
  if (!list.create(s->output_dir + s->callers_file_name + ".BBS").ok()) {
    return Outcome::Stopped(Stop::kBadOutput);
  }
  std::tm date = platform::local_now();
  std::string log_name = s->maximus_dir + s->log_file_name;
  platform::DosTextReader log;
  if (!log.open(platform::resolve_dos_path(log_name)).ok()) {
    return Outcome::Stopped(Stop::kLogNotFound, log_name);
  }
  log.stop_before_unfinished_line();  // the board may be writing it now
  // A log that is now shorter than the saved offset was started anew.
  if (log.size() < s->log_offset) {
    s->log_offset = 0;
  } else if (!log.seek(s->log_offset)) {
    return Outcome::Stopped(Stop::kLogSeekError);
  }
  list.write(callers_list_head(s->board_name));
  std::string user_file = s->maximus_dir + "User.BBS";
  ScanInput in{s->sysop_name, user_file, LogDate{date.tm_mday, date.tm_mon + 1}};
  ScanResult found = scan_log(log, in, list, d.console, &d.latch);
  if (!found.read.ok()) return Outcome::RuntimeError(found.read.dos, "read_log");
  // An offset that the settings record can't hold is not saved.
  if (found.first_call && *found.first_call <= std::numeric_limits<int32_t>::max()) {
    s->log_offset = static_cast<int32_t>(*found.first_call);
  }
  list.write(callers_list_tail());
  d.console.write(platform::ansi::horizontal_vertical_position(1, 9) +
                  "Todays callers list created!\n\n");
  if (platform::IoStatus committed = list.commit(); !committed.ok()) {
    return Outcome::RuntimeError(committed.dos, "write_callers_list");
  }
  return Outcome::Ok();
}

// Returns the console text of a fixed message.
std::string message_of(const Outcome& o) {
  switch (o.stop) {
    case Stop::kNone:
      return "";
    case Stop::kBadOutput:
      return kBadOutput;
    case Stop::kLogNotFound:
      return "\aMaximus LOG file \"" + o.log_name + "\"not found!\n";
    case Stop::kLogSeekError:
      return "Log file Seek error.\n";
  }
  return "";
}

// Ends the run as `o` says: the run-time error report, or the fixed message,
// the cursor shown again and the exit code.
platform::ExitCode finish(const Outcome& o, platform::Console& console) {
  if (o.dos != 0) {
    console.flush();
    platform::runtime_error_exit(o.dos, o.location);
  }
  console.write(message_of(o));
  write_cursor_state(console, platform::ansi::kShowCursor);
  console.flush();
  return o.ok() ? platform::ExitCode::kOk : platform::ExitCode::kFailure;
}

Outcome run_steps(const Arguments& a, Devices& d) {
  start_bbs_unit(d.console, &d.latch);
  write_cursor_state(d.console, platform::ansi::kHideCursor);
  SettingsFile file;
  Settings s;
  Outcome o = load_settings(d, &file, &s);
  if (o.ok() && a.setup) o = run_setup(d, &s, &file);
  if (!o.ok()) return o;
  d.console.write(std::string(platform::ansi::kHome) + platform::ansi::kClearScreen + kBanner);

  o = write_callers_list(d, &s);
  if (!o.ok()) return o;
  o = save_settings(s, &file);
  if (!o.ok()) return o;
  file.close();
  if (a.user_list) return write_user_list(s, d.console, &d.latch);
  return Outcome::Ok();
}

}  // namespace

platform::ExitCode run(const std::vector<std::string>& args) {
  Devices d;
  return finish(run_steps(parse_arguments(args), d), d.console);
}

}  // namespace daily
