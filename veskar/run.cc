#include "veskar/run.h"

#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

#include "platform/clock.h"
#include "platform/display_file.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/dos_text_reader.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/run_end.h"
#include "terminal/console.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"
#include "terminal/terminal.h"
#include "text/cp437.h"
#include "veskar/bbs_unit.h"
#include "veskar/callers_list.h"
#include "veskar/io_latch.h"
#include "veskar/settings.h"
#include "veskar/setup_screen.h"
#include "veskar/text_format.h"
#include "veskar/user_list.h"

namespace veskar {
namespace {

using platform::RunEnd;

// The program's own version, on the banner and in --version.
constexpr char kVersion[] = "1.2";

// The banner's lines below "Veskar version N".
constexpr char kBanner[] =
    "Written for Maximus sysops by the board tools team\n"
    "Home board: the Vardeloon System, somewhere on the net\n"
    "Net addresses: 2:000/000 and 99:000/000\n"
    "Telephone: +00 000 000000 (data only)\n"
    "\n";

// Returns true when `status` is a refusal for `why` (a platform reason).
bool refused_for(const platform::IoStatus& status, const char* why) {
  return status.reason != nullptr && std::strcmp(status.reason, why) == 0;
}

// What the run talks to: the console on standard output, the setup form's
// screen drawn on it, the keyboard on standard input, and the unit's latch.
struct Devices {
  terminal::Console console{1};
  terminal::Screen screen{&console};
  terminal::Keyboard keyboard{0};
  IoLatch latch;
  // The line after "input ended while waiting for a key": what that end leaves undone.
  std::string input_end_note;
};

struct Arguments {
  bool setup = false;
  bool user_list = false;
};

// Returns an argument as the program compares it: in code page 437 (typed
// as UTF-8 on a UTF-8 locale), upper-cased.
std::string argument(const std::string& arg) {
  return upper_case(text::locale_is_utf8() ? text::utf8_to_cp437(arg) : arg);
}

// The Linux spellings --setup and --ulist count wherever they stand; the
// DOS ones by their place among the other arguments: /SETUP first, /ULIST
// first or second.
Arguments parse_arguments(const std::vector<std::string>& args) {
  Arguments a;
  std::vector<std::string> dos;
  for (const std::string& arg : args) {
    if (arg == "--setup") {
      a.setup = true;
    } else if (arg == "--ulist") {
      a.user_list = true;
    } else {
      dos.push_back(argument(arg));
    }
  }
  if (!dos.empty() && dos[0] == "/SETUP") a.setup = true;
  for (size_t i = 0; i < dos.size() && i < 2; ++i) {
    if (dos[i] == "/ULIST") a.user_list = true;
  }
  return a;
}

// Runs the setup form on the terminal's alternate screen; the lists that
// follow are made on the shell's screen. A terminal too small for the form
// stops the run before anything is drawn or written.
RunEnd run_setup(Devices& d, Settings* s, SettingsFile* file) {
  if (platform::output_silenced()) {
    return RunEnd::Failure(std::string("the setup form is not shown under --quiet; run \"veskar ") +
                           "--setup\" without it, or set the fields with veskar-settings");
  }
  if (std::string small = terminal::Screen::terminal_too_small(); !small.empty()) {
    return RunEnd::Failure("the setup form cannot be shown: " + small +
                           "; make the window larger, or set the fields with veskar-settings");
  }
  d.keyboard.start();
  d.screen.enter_alternate_screen();
  d.screen.hide_cursor();
  RunEnd o = setup_screen(d.screen, d.keyboard, s, file);
  if (!d.keyboard.ended()) d.screen.leave_alternate_screen();  // else finish restores it
  return o;
}

// Opens "VESKAR.CFG" and reads its record into `s`; a first run fills in
// the form and saves it instead (and sets *formed), on a terminal or when
// /SETUP asks for the form; else (cron) it ends saying how to make the
// file. A device or FIFO there ends the run at once (no form would be saved
// over it), as does another run that keeps the file.
RunEnd load_settings(Devices& d, const Arguments& a, SettingsFile* file, Settings* s,
                     bool* formed) {
  platform::IoStatus opened = file->open(kSettingsFileName);
  std::string name = kSettingsFileName;
  if (opened.link_refused()) return RunEnd::Failure(opened.link_refusal);
  if (refused_for(opened, platform::kLockHeld)) {
    return RunEnd::Failure(name + ": still in use by another run of veskar after " +
                           decimal(kSettingsLockWaitMs / 1000) + " seconds; nothing written");
  }
  if (refused_for(opened, platform::kNotARegularFile)) {
    return RunEnd::RuntimeError(opened.dos, "read_settings", name + ": " + opened.text());
  }
  if (!opened.ok()) {
    const std::string missing = name + ": " + opened.text() +
                                "; make the settings with \"veskar-settings --new\", or with " +
                                "\"veskar /SETUP\" on a terminal";
    if (!a.setup && !terminal::input_is_terminal()) return RunEnd::Failure(missing);
    // Keys that end before the form is saved leave the file missing: say so.
    d.input_end_note = missing;
    *s = default_settings();
    *formed = true;
    return run_setup(d, s, file);
  }
  if (platform::IoStatus loaded = file->load(s); !loaded.ok()) {
    return RunEnd::RuntimeError(loaded.dos, "read_settings", name + ": " + loaded.text());
  }
  return RunEnd::Ok();
}

// Returns what the display file `name` would overwrite of the files the run
// reads, as "NAME: is ...", or the refusal of a link on the way of one of
// them; empty when it is none of them.
std::string overwritten_input(const std::string& name, const Settings& s,
                              const BoardFiles& files) {
  struct Input {
    std::string name;
    std::string what;
  };
  const Input kInputs[] = {
      {files.log, "the Maximus LOG file " + s.log_file_name},
      {files.user_file, "the user file User.BBS"},
      {kSettingsFileName, std::string("the settings file ") + kSettingsFileName},
  };
  std::vector<std::string> names;
  for (const Input& input : kInputs) names.push_back(input.name);
  platform::IoStatus refused;
  std::optional<size_t> input = platform::input_at(name, names, &refused);
  if (refused.link_refused()) return refused.link_refusal;
  return input ? name + ": is " + kInputs[*input].what : "";
}

// No list is written over a file the run reads: checked before any is.
RunEnd check_display_files(const Settings& s, bool user_list, terminal::Console& console) {
  const BoardFiles files = board_files(s);
  std::string clash = overwritten_input(files.callers_list, s, files);
  if (clash.empty() && user_list) clash = overwritten_input(files.user_list, s, files);
  if (clash.empty()) return RunEnd::Ok();
  return bad_output(console, clash);
}

// Tells standard error, once, that the user file can't be read for a reason
// of its own (a device or FIFO); its records then read as missing ones. A
// link that the rule on symbolic links refuses there ends the run instead.
RunEnd check_user_file(const std::string& user_file) {
  platform::IoStatus probed = probe_user_file(user_file);
  if (probed.link_refused()) return RunEnd::Failure(probed.link_refusal);
  if (probed.reason != nullptr) {
    platform::warn(platform::resolve_dos_path(user_file) + ": " + probed.text());
  }
  return RunEnd::Ok();
}

// Writes today's callers list from the log, resuming at the saved offset,
// and moves that offset to today's first call.
RunEnd write_callers_list(Devices& d, Settings* s) {
  const BoardFiles files = board_files(*s);
  platform::DisplayFile list;
  std::string list_path = platform::resolve_dos_path(files.callers_list);
  if (platform::IoStatus created = list.create(files.callers_list); !created.ok()) {
    RunEnd bad = bad_output(d.console, write_failure(list_path, list_path, created));
    bad.note = dos_directory_note(s->output_dir, "output_dir");
    return RunEnd::ForFailure(created, std::move(bad));
  }
  std::tm date = platform::local_now();
  const std::string& log_name = files.log;
  platform::DosTextReader log;
  std::string log_path = platform::resolve_dos_path(log_name);
  if (platform::IoStatus opened = log.open_live_log(log_path); !opened.ok()) {
    // The log's name as the settings give it, through the rule for unsafe bytes.
    d.console.write("\aMaximus LOG file \"");
    d.console.write_caller_text(log_name);
    d.console.write("\"not found!\n");
    RunEnd missing = RunEnd::Failure(log_path + ": " + opened.text());
    missing.note = dos_directory_note(s->maximus_dir, "maximus_dir");
    return RunEnd::ForFailure(opened, std::move(missing));
  }
  // A log that is now shorter than the saved offset was started anew.
  if (log.size() < s->log_offset) {
    s->log_offset = 0;
  } else if (!log.seek(s->log_offset)) {
    std::string why = log.status().ok() ? "" : ": " + log.status().text();
    d.console.write("Log file Seek error.\n");
    return RunEnd::Failure(log_path + ": cannot move to the saved log position " +
                           std::to_string(s->log_offset) + why);
  }
  if (RunEnd checked = check_user_file(files.user_file); !checked.ok()) return checked;
  list.write(callers_list_head(s->board_name));
  ScanInput in{s->sysop_name, files.user_file, date};
  TodaysCalls found = list_todays_calls(log, in, list, d.console, &d.latch);
  if (!found.read.ok()) {
    return RunEnd::RuntimeError(found.read.dos, "read_log", log_path + ": " + found.read.text());
  }
  // An offset that the settings record can't hold is not saved.
  if (found.first_call && *found.first_call <= std::numeric_limits<int32_t>::max()) {
    s->log_offset = static_cast<int32_t>(*found.first_call);
  }
  list.write(callers_list_tail());
  d.console.place(1, 9);
  d.console.write("Todays callers list created!\n\n");
  if (platform::IoStatus committed = list.commit(); !committed.ok()) {
    return RunEnd::RuntimeError(committed.dos, "write_callers_list",
                                list_path + ": " + committed.text());
  }
  return RunEnd::Ok();
}

// Ends the run as `o` says, its fixed console message already written: the
// cursor shown again (not before the run-time error report; the console's,
// not the screen's: the cursor stays where the text left it), the console
// flushed, then finish's line and exit code. A run the keys ended leaves the
// cursor to the terminal's restore.
int end_run(const RunEnd& o, terminal::Console& console) {
  if (o.dos == 0 && o.stop == RunEnd::Stop::kReturn) console.show_cursor();
  console.flush();
  return platform::finish(o);
}

RunEnd run_steps(const Arguments& a, Devices& d) {
  start_bbs_unit(d.console, &d.latch);
  d.console.hide_cursor();
  SettingsFile file;
  Settings s;
  bool formed = false;
  RunEnd o = load_settings(d, a, &file, &s, &formed);
  if (o.ok() && a.setup && !formed) o = run_setup(d, &s, &file);
  if (!o.ok()) return o;
  // A damaged record names its field before anything is made of it.
  if (std::string fault = settings_fault(s, a.user_list); !fault.empty()) {
    return RunEnd::Failure(fault + "; nothing written");
  }
  d.console.clear();
  d.console.write(std::string("Veskar version ") + kVersion + "\n");
  d.console.write(kBanner);

  o = check_display_files(s, a.user_list, d.console);
  if (!o.ok()) return o;
  o = write_callers_list(d, &s);
  if (!o.ok()) return o;
  o = save_settings(s, &file);
  if (!o.ok()) return o;
  file.close();
  if (a.user_list) return write_user_list(s, d.console, &d.latch);
  return RunEnd::Ok();
}

int run(const std::vector<std::string>& args) {
  Devices d;
  RunEnd o = run_steps(parse_arguments(args), d);
  if (d.keyboard.end() == terminal::KeysEnd::kInputEnded) o.note = d.input_end_note;
  return end_run(o, d.console);
}

constexpr char kHelp[] =
    "Usage: veskar [-q] [--color=WHEN] [/SETUP | --setup] [/ULIST | --ulist]\n"
    "Writes today's callers list of a Maximus board from its system log and\n"
    "User.BBS, and on request the list of all users, as AVATAR display files.\n"
    "Each run reads the log from today's first call on.\n"
    "\n"
    "  /SETUP, --setup run the setup form first (/SETUP: first argument only)\n"
    "  /ULIST, --ulist also write the user list (/ULIST: first or second\n"
    "                  argument)\n"
    "  -q, --quiet     nothing on standard output, only errors on standard error\n"
    "                  (the setup form is then refused)\n"
    "  --color=WHEN    colours on the console: auto (on a terminal unless\n"
    "                  NO_COLOR is set), always or never\n"
    "  -h, --help, /?  show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Settings: VESKAR.CFG in the current directory. A first run without it\n"
    "shows the setup form to make it (on a terminal); veskar-settings prints,\n"
    "sets and makes it from the command line.\n"
    "\n"
    "Off a terminal with TERM unset (cron), the console is plain lines; NO_COLOR\n"
    "drops colours. Exit status: 0 when the lists were written, 1 for a failure\n"
    "it reports, 2 for an option it does not take (nothing read or written), N\n"
    "after \"Runtime error N at ...\" (a DOS error number); the file and the\n"
    "reason go to standard error. See man veskar.\n";

}  // namespace

const terminal::Program kProgram = {
    "veskar", kHelp, kVersion, terminal::OptionCheck::kChecked, {{"--setup"}, {"--ulist"}},
    true,     run};

}  // namespace veskar
