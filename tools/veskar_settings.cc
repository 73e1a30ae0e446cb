// veskar-settings: the settings of veskar (VESKAR.CFG) without the setup
// form. Prints every field as FIELD=VALUE lines, sets fields given as
// FIELD=VALUE, or makes a new file with the defaults. Values are checked and
// written as the form takes them (its lengths, blanks around a value dropped,
// a separator added to a directory), through the settings code of veskar
// itself: the same lock, the same atomic save, the bytes behind record 0 kept.
//
//   veskar-settings [-f FILE] [FIELD=VALUE...]
//   veskar-settings [-f FILE] --new [--force] [FIELD=VALUE...]
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "tools/settings_tool.h"
#include "veskar/settings.h"
#include "veskar/settings_fields.h"
#include "veskar/setup_screen.h"

namespace tools {
namespace {

constexpr char kProgram[] = "veskar-settings";

// The lengths in this text are typed by hand, while check_assignments enforces the maximum in
// veskar::kSettingsFields; a limit changed there must be changed here too.
constexpr char kHelp[] =
    "Usage: veskar-settings [-f FILE] [FIELD=VALUE...]\n"
    "       veskar-settings [-f FILE] --new [--force] [FIELD=VALUE...]\n"
    "\n"
    "The settings of veskar without the setup form. With no FIELD=VALUE, prints\n"
    "every field of the settings file as FIELD=VALUE lines, which this tool takes\n"
    "back as they are. With FIELD=VALUE arguments, sets those fields and keeps\n"
    "the others. The settings file is VESKAR.CFG in the current directory, where\n"
    "veskar reads it, unless -f names another.\n"
    "\n"
    "Fields, in the order of the setup form, with the most characters it takes:\n"
    "  sysop_name          35  Your name (call lines with it are not listed)\n"
    "  board_name          45  Your BBS name (the lists' title)\n"
    "  maximus_dir         40  Maximus system directory (its separator is added)\n"
    "  log_file_name       12  Maximus LOG file name\n"
    "  output_dir          40  Output file directory (its separator is added)\n"
    "  callers_file_name    8  Callers output file (.BBS is added)\n"
    "  userlist_file_name   8  Userlist output file (.BBS is added)\n"
    "  log_offset              where the next run starts reading the log (a number)\n"
    "Blanks around a value are dropped, as the form drops them.\n"
    "\n"
    "Options:\n"
    "  -f, --file FILE  the settings file to read or write\n"
    "  --new            write a new file with the defaults, then the fields given\n"
    "  --force          with --new: replace a file that is already there\n"
    "  -h, --help, /?   show this help\n"
    "  --version        show the version\n"
    "\n"
    "The file is saved whole and safely, as veskar saves it, and waits (up to 5\n"
    "seconds) for a run of veskar that holds it. Exit status: 0 done, 1 a file\n"
    "could not be read or written, 2 a field or value is refused. See veskar(1).\n";

// One FIELD=VALUE argument as parse splits it. The value keeps its outer blanks; check_assignments
// and apply each trim it for themselves.
struct Assignment {
  std::string name;
  // Converted before it is stored, so that size() counts one byte a character, the unit of the
  // fields' limits.
  std::string value;  // code page 437
};

struct Options {
  std::string file = veskar::kSettingsFileName;
  bool create = false;
  bool force = false;
  std::vector<Assignment> assignments;
};

// Matches the whole name, case included, and returns a pointer into the table, or null. log_offset
// is a number and not among these text fields, so callers must deal with it first.
const veskar::SettingsField* field_named(std::string_view name) {
  for (const veskar::SettingsField& f : veskar::kSettingsFields) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

// Drops spaces only, not tabs. "  Jo " has its first other character at 2 and its last at 3, so 3
// - 2 + 1 = 2 characters are kept.
std::string trim_blanks(std::string_view s) {
  size_t first = s.find_first_not_of(' ');
  // A text of blanks alone must leave here: substr from npos would throw.
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// The range is that of the stored field, so the cast to int32_t in apply loses nothing. Negative
// numbers pass.
std::optional<long long> parse_offset(const std::string& text) {
  return number_in_range(text, INT32_MIN, INT32_MAX);
}

// Checks every assignment before anything is written; returns the end of a mistake.
platform::RunEnd check_assignments(const std::vector<Assignment>& assignments) {
  for (const Assignment& a : assignments) {
    if (a.name == veskar::kLogOffsetName) {
      if (!parse_offset(a.value)) {
        return complain(
            "log_offset takes a whole number of 32 bits, not '" + for_printing(a.value) + "'",
            kUsageFailure);
      }
      // The table lookup below would refuse log_offset as an unknown field.
      continue;
    }
    const veskar::SettingsField* f = field_named(a.name);
    if (f == nullptr) {
      return complain("no field " + a.name + " (see " + kProgram + " --help)", kUsageFailure);
    }
    // Measures the text that apply will store, without its outer blanks but before a directory
    // gets its separator, which thus does not count towards the limit.
    if (trim_blanks(a.value).size() > static_cast<size_t>(f->maximum)) {
      return complain(a.name + " takes at most " + std::to_string(f->maximum) +
                          " characters, as on the setup form",
                      kUsageFailure);
    }
  }
  return platform::RunEnd::Ok();
}

// Sets the fields as the form stores them; a directory that does not exist
// is told, as the form warns of it, and kept.
void apply(const std::vector<Assignment>& assignments, veskar::Settings* s) {
  // Relies on check_assignments having passed: the offset and the field pointer are dereferenced
  // without a test. Assignments are applied in the order given, so the last of two for one field
  // wins.
  for (const Assignment& a : assignments) {
    if (a.name == veskar::kLogOffsetName) {
      s->log_offset = static_cast<int32_t>(*parse_offset(a.value));
      continue;
    }
    const veskar::SettingsField& f = *field_named(a.name);
    std::string value = trim_blanks(a.value);
    if (f.directory) {
      value = platform::add_separator(value);
      // The directory is tested without its last character, the separator that the line above has
      // made sure of.
      if (veskar::test_directory(veskar::without_last_char(value)) != 0) {
        // Only a warning: the value is still stored and the exit status does not change.
        platform::warn("warning: directory " + for_printing(value) + " not found (kept)");
      }
    }
    // f.value is a pointer to a member, so the table entry picks which string of Settings is
    // written.
    s->*f.value = value;
  }
}

platform::RunEnd print_settings(const std::string& file) {
  std::string bytes;
  // Printing needs no SettingsFile, as nothing is saved. Messages name the file as the user typed
  // it, not the resolved path.
  platform::IoStatus read = platform::read_whole_file(platform::resolve_dos_path(file), &bytes);
  if (!read.ok()) {
    std::string why = read.text();
    if (read.dos == platform::kDosFileNotFound) why += " (--new makes one)";
    return complain_of(read, file + ": " + why);
  }
  veskar::Settings s;
  if (!veskar::settings_in(bytes, &s)) {
    return complain(file + ": shorter than one settings record", kFileFailure);
  }
  for (const veskar::SettingsField& f : veskar::kSettingsFields) {
    // for_printing undoes the conversion that parse makes with from_command_line, so a printed
    // line can be given back as an argument.
    std::printf("%s=%s\n", f.name, for_printing(s.*f.value).c_str());
  }
  std::printf("%s=%d\n", veskar::kLogOffsetName, static_cast<int>(s.log_offset));
  return printed();
}

// Opens the existing file for a change: locked, as a run of veskar holds it.
platform::RunEnd open_existing(const std::string& file, veskar::SettingsFile* settings) {
  // The caller owns `settings` and must keep it until after the save, so that the change is made
  // on the file opened here.
  platform::IoStatus opened = settings->open(file);
  if (opened.ok()) return platform::RunEnd::Ok();
  std::string why = opened.text();
  if (opened.dos == platform::kDosFileNotFound) why += " (--new makes one)";
  return complain_of(opened, file + ": " + why);
}

// A failed save names the system's reason (the DOS number's text where there is none).
platform::RunEnd save(const std::string& file, const veskar::Settings& s,
                      veskar::SettingsFile* settings) {
  if (platform::IoStatus saved = settings->save(s); !saved.ok()) {
    return complain_of(saved, file + ": " + saved.text());
  }
  return platform::RunEnd::Ok();
}

// Open, load, apply, save, all on one SettingsFile. Loading first is what keeps the fields not
// named; a failed load returns before anything is written.
platform::RunEnd set_settings(const Options& o) {
  veskar::SettingsFile settings;
  if (platform::RunEnd end = open_existing(o.file, &settings); !end.ok()) return end;
  veskar::Settings s;
  if (platform::IoStatus loaded = settings.load(&s); !loaded.ok()) {
    std::string why = loaded.dos == platform::kDosReadFault
                          ? "shorter than one settings record"
                          : loaded.text();
    return complain_of(loaded, o.file + ": " + why);
  }
  apply(o.assignments, &s);
  return save(o.file, s, &settings);
}

// Starts from the defaults and never loads the old record, so --force works on a file too short to
// be read as settings.
platform::RunEnd new_settings(const Options& o) {
  veskar::SettingsFile settings;
  platform::FileInfo info;
  bool exists = platform::file_info(platform::resolve_dos_path(o.file), &info).ok();
  if (exists && !o.force) {
    return complain(o.file + ": already there; --force replaces it", kFileFailure);
  }
  if (exists) {
    // A file to be replaced is opened like one to be changed, so a run of veskar that holds it is
    // respected here too.
    if (platform::RunEnd end = open_existing(o.file, &settings); !end.ok()) return end;
    // An ordinary save keeps the bytes behind record 0; a new file must not inherit them.
    settings.drop_tail();
  } else if (platform::IoStatus created = settings.create(o.file); !created.ok()) {
    return complain_of(created, o.file + ": " + created.text());
  }
  veskar::Settings s = veskar::default_settings();
  apply(o.assignments, &s);
  return save(o.file, s, &settings);
}

// Reads the command line into `o`; returns the end of a mistake.
platform::RunEnd parse(const std::vector<std::string>& args, Options* o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-f" || a == "--file") {
      // The next argument is taken as the name whatever it looks like, even one that starts with
      // "-".
      if (i + 1 >= args.size()) return complain(a + " needs a FILE", kUsageFailure);
      o->file = args[++i];
    } else if (a.rfind("--file=", 0) == 0) {
      o->file = a.substr(7);
    } else if (a == "--new") {
      o->create = true;
    } else if (a == "--force") {
      o->force = true;
    } else if (size_t eq = a.find('='); eq != std::string::npos && a[0] != '-') {
      // Splits at the first "=", so board_name=A=B sets board_name to "A=B". An argument "=x"
      // gives an empty name, which check_assignments refuses as no field.
      o->assignments.push_back({a.substr(0, eq), from_command_line(a.substr(eq + 1))});
    } else {
      return complain("unknown argument " + a + " (see " + kProgram + " --help)", kUsageFailure);
    }
  }
  // Tested after the loop, so that --force may stand before --new.
  if (o->force && !o->create) return complain("--force goes with --new", kUsageFailure);
  // Run before any file is opened: one bad assignment leaves the settings file untouched, even if
  // others are good.
  return check_assignments(o->assignments);
}

platform::RunEnd run_steps(const std::vector<std::string>& args) {
  Options o;
  if (platform::RunEnd end = parse(args, &o); !end.ok()) return end;
  // --new comes first because it takes assignments as well; without it, their presence alone
  // decides between changing and printing.
  if (o.create) return new_settings(o);
  if (!o.assignments.empty()) return set_settings(o);
  return print_settings(o.file);
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv) {
  return tools::settings_tool_main<tools::run_steps>(argc, argv, tools::kProgram, tools::kHelp);
}
