#include "callers/run.h"

#include <optional>
#include <string>

#include "callers/control_file.h"
#include "callers/log_scan.h"
#include "callers/mecca_output.h"
#include "platform/clock.h"
#include "platform/display_file.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/dos_text_reader.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/run_end.h"
#include "terminal/console.h"

namespace callers {
namespace {

// What applies without a control file, as the failure says it (the help
// says the same in its own words).
constexpr char kDefaultsText[] = "max.log, misccallers.mec, 24 hours";

// The one form of every failure message: the path, a colon, a blank and the
// reason, for a file the system's text, after the program's name. Both may
// carry the control file's bytes; warn shows them as safe_name does.
platform::RunEnd fail(const std::string& path, const std::string& reason) {
  return platform::RunEnd::Failure(path + ": " + reason);
}

platform::RunEnd fail(const std::string& path, const platform::IoStatus& status) {
  return platform::RunEnd::ForFailure(status, fail(path, status.text()));
}

// Returns why the display file may not be written where the settings put
// it: at the log or the control file it would destroy what it is made
// from. Empty when it may; a link refused on the way goes to `refused`.
std::string overlap_with_input(const ControlSettings& settings, platform::IoStatus* refused) {
  std::optional<size_t> input =
      platform::input_at(settings.callers, {settings.maxlog, kControlFile}, refused);
  if (!input) return "";
  if (*input == 0) return "Same file as the system log " + settings.maxlog;
  return std::string("Same file as the control file ") + kControlFile;
}

// Writes the list that `settings` ask for to the display file and `console`.
platform::RunEnd write_list(const ControlSettings& settings, terminal::Console& console) {
  platform::DosTextReader log;
  if (platform::IoStatus opened = log.open_live_log(platform::resolve_dos_path(settings.maxlog));
      !opened.ok()) {
    return fail(settings.maxlog, opened);
  }

  platform::IoStatus refused;
  if (std::string overlap = overlap_with_input(settings, &refused); !overlap.empty()) {
    return fail(settings.callers, overlap);
  }
  if (refused.link_refused()) return fail(settings.callers, refused);
  platform::DisplayFile file;
  if (platform::IoStatus created = file.create(settings.callers); !created.ok()) {
    return fail(settings.callers, created);
  }

  const ScanWindow window = fix_window(platform::local_now(), settings.days);

  MeccaOutput out(settings, console, file);
  out.write_header();
  int32_t rows = list_calls(log, settings.exclude_list, window,
                            [&out](const CallRow& row) { out.write_row(row); });
  if (rows == 0) out.write_no_callers();
  out.write_trailer();

  // A log that could not be read to its end would give a short list.
  if (!log.status().ok()) {
    file.abandon();
    return fail(settings.maxlog, log.status());
  }
  if (platform::IoStatus committed = file.commit(); !committed.ok()) {
    return fail(settings.callers, committed);
  }
  log.close();
  return platform::RunEnd::Ok();
}

int run(const std::vector<std::string>& /*args*/) {
  platform::IoStatus unread;
  const ControlSettings settings = read_control_file(&unread);
  if (unread.link_refused()) return platform::finish(fail(kControlFile, unread));
  // Only the platform's own refusals carry a reason: something that is there
  // but is no file. A missing or unreadable file is told only on a failure.
  const bool ignored = unread.reason != nullptr;
  if (ignored) {
    platform::warn(std::string(kControlFile) + ": " + unread.text() +
                   "; ignored, the defaults apply");
  }
  // The console outlives the end's line, which goes out before what the
  // console still holds, as it always has.
  terminal::Console console;
  platform::RunEnd end = write_list(settings, console);
  // Silent on a good run (most boards keep the defaults), but a failure with
  // the defaults says where they came from, so "max.log" is not a mystery.
  if (!end.ok() && !unread.ok() && !ignored && end.note.empty()) {
    end.note = std::string(kControlFile) + ": " + unread.text() + "; the defaults applied (" +
               kDefaultsText + ")";
  }
  return platform::finish(end);
}

constexpr char kHelp[] =
    "Usage: callers [-q]\n"
    "Writes the calls of the last 24 hours, or of the last 2 to 7 days, from the\n"
    "Maximus system log as a MECCA display file, and shows the same list on the\n"
    "console.\n"
    "\n"
    "Settings: the control file callers.ctl in the current directory (maxlog,\n"
    "callers, days, system, exclude and the colours c_header ... c_name); without\n"
    "it the defaults apply (max.log, misccallers.mec, 24 hours). The file has no\n"
    "comment syntax: a keyword takes effect wherever it stands.\n"
    "\n"
    "  -q, --quiet     nothing on standard output, only errors on standard error\n"
    "  -h, --help, /?  show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Exit status: 0 when the list was written; 1 when the log cannot be read or\n"
    "the display file cannot be written (the file and the reason on standard\n"
    "error); 2 for an option it does not take, nothing read or written. See\n"
    "man callers.\n";

}  // namespace

const terminal::Program kProgram = {"callers", kHelp, "", terminal::OptionCheck::kChecked,
                                    {},        false, run};

}  // namespace callers
