// callers: writes the callers of the last 24 hours or last days, read from the
// Maximus system log, as a MECCA display file, and shows the list on the console.
#include <cstdio>
#include <ctime>
#include <string>

#include "callers/control_file.h"
#include "callers/log_scan.h"
#include "callers/mecca_output.h"
#include "platform/console.h"
#include "platform/display_file.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/dos_text_reader.h"
#include "platform/process.h"

namespace {

enum class Exit : int { kOk = 0, kFailure = 1 };

// The one form of every failure message: the path, a colon, a blank and the
// system's text.
int fail(const std::string& path, const platform::IoStatus& status) {
  std::fprintf(stderr, "%s: %s\n", path.c_str(), status.text().c_str());
  return static_cast<int>(Exit::kFailure);
}

}  // namespace

int main() {
  platform::start_program();
  const callers::control_settings settings = callers::read_control_file();

  platform::DosTextReader log;
  if (platform::IoStatus opened = log.open(platform::resolve_dos_path(settings.maxlog));
      !opened.ok()) {
    return fail(settings.maxlog, opened);
  }

  platform::DisplayFile file;
  if (platform::IoStatus created = file.create(settings.callers); !created.ok()) {
    return fail(settings.callers, created);
  }

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const callers::scan_window window = callers::fix_window(local, settings.days);

  platform::Console console;
  callers::MeccaOutput out(settings, console, file);
  out.write_header();
  int32_t rows = callers::scan_log(log, settings.exclude_list, window,
                                   [&out](const callers::call_row& row) { out.write_row(row); });
  if (rows == 0) out.write_no_callers();
  out.write_trailer();
  console.flush();

  // A log that could not be read to its end would give a short list.
  if (!log.status().ok()) {
    file.abandon();
    return fail(settings.maxlog, log.status());
  }
  if (platform::IoStatus committed = file.commit(); !committed.ok()) {
    return fail(settings.callers, committed);
  }
  log.close();
  return static_cast<int>(Exit::kOk);
}
