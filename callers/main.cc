// callers: writes the callers of the last 24 hours or last days, read from the
// Maximus system log, as a MECCA display file, and shows the list on the console.
#include "callers/run.h"
#include "terminal/usage.h"

namespace {

constexpr char kHelp[] =
    "Usage: callers\n"
    "Writes the calls of the last 24 hours, or of the last 2 to 7 days, from the\n"
    "Maximus system log as a MECCA display file, and shows the same list on the\n"
    "console.\n"
    "\n"
    "Settings: the control file callers.ctl in the current directory (maxlog,\n"
    "callers, days, system, exclude and the colours c_header ... c_name); without\n"
    "it the defaults apply (max.log, misccallers.mec, 24 hours). The file has no\n"
    "comment syntax: a keyword takes effect wherever it stands.\n"
    "\n"
    "  -h, --help, /?  show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Exit status: 0 when the list was written; 1 when the log cannot be read or\n"
    "the display file cannot be written (the file and the reason on standard\n"
    "error). See man callers.\n";

}  // namespace

int main(int argc, char** argv) {
  return platform::program_main(argc, argv,
                                {"callers", kHelp, platform::OptionHints::kAtStart, callers::run});
}
