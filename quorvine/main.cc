// quorvine: the ranking report of an Opus-CBCS board, and its install mode.
#include "quorvine/run.h"
#include "terminal/usage.h"

namespace {

constexpr char kHelp[] =
    "Usage: quorvine [install]\n"
    "Writes the ranking report of an Opus-CBCS 1.10 board: the ten leading\n"
    "callers, uploaders and downloaders of its user file, with the totals, as an\n"
    "AVATAR display file.\n"
    "\n"
    "  install         edit the settings in the install form (any first argument\n"
    "                  that starts with I or i)\n"
    "  -h, --help, /?  show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Settings: the settings block inside this program file, read at every start;\n"
    "changed by \"quorvine install\" or set-quorvine-block. A copy of the program\n"
    "carries its settings; the directory of the file must be writable to save.\n"
    "\n"
    "Off a terminal with TERM unset (cron), the console is plain lines; NO_COLOR\n"
    "drops colours. Exit status: 0 when the report was written or the install\n"
    "form ended, 1 when a file cannot be opened or written, N after \"Runtime\n"
    "error N at ...\" (a DOS error number); the file and the reason go to\n"
    "standard error. See man quorvine.\n";

}  // namespace

int main(int argc, char** argv) {
  return platform::program_main(argc, argv,
                                {"quorvine", kHelp, platform::OptionHints::kAtExit, quorvine::run});
}
