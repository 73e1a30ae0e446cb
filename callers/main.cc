// callers: writes the callers of the last 24 hours or last days, read from the
// Maximus system log, as a MECCA display file, and shows the list on the console.
#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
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
#include "platform/terminal.h"

namespace {

enum class Exit : int { kOk = 0, kFailure = 1 };

// The one form of every failure message: the path, a colon, a blank and the
// system's text.
int fail(const std::string& path, int err) {
  std::fprintf(stderr, "%s: %s\n", path.c_str(), platform::system_text(err).c_str());
  return static_cast<int>(Exit::kFailure);
}

// A standard stream that was closed (`callers >&-` from a script) would give
// its number to the log or the display file, and the console text would land
// in the display file; /dev/null takes the place instead.
void keep_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDWR) != fd) return;
  }
}

}  // namespace

int main() {
  keep_standard_streams();
  std::setlocale(LC_CTYPE, "");
  // A console that went away (`callers | head`) must not stop the list.
  std::signal(SIGPIPE, SIG_IGN);
  // Past a file-size limit a write fails (error 101) instead of killing the run.
  std::signal(SIGXFSZ, SIG_IGN);
  // An interrupted run leaves no half-written temporary behind.
  platform::start_terminal();
  const callers::control_settings settings = callers::read_control_file();

  platform::DosTextReader log;
  if (!log.open(platform::resolve_dos_path(settings.maxlog))) return fail(settings.maxlog, log.error());

  platform::DisplayFile file;
  if (!file.create(settings.callers)) return fail(settings.callers, file.error());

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
  if (log.error() != 0) {
    file.abandon();
    return fail(settings.maxlog, log.error());
  }
  if (!file.commit()) return fail(settings.callers, file.error());
  log.close();
  return static_cast<int>(Exit::kOk);
}
