// veskar: today's callers list and the user list of a Maximus board.
#include "terminal/usage.h"
#include "veskar/run.h"

namespace {

constexpr char kHelp[] =
    "Usage: veskar [/SETUP] [/ULIST]\n"
    "Writes today's callers list of a Maximus board from its system log and\n"
    "User.BBS, and on request the list of all users, as AVATAR display files.\n"
    "Each run reads the log from today's first call on.\n"
    "\n"
    "  /SETUP          run the setup form first (first argument only)\n"
    "  /ULIST          also write the user list (first or second argument)\n"
    "  -h, --help, /?  show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Settings: VESKAR.CFG in the current directory. A first run without it\n"
    "shows the setup form to make it (on a terminal); veskar-settings prints,\n"
    "sets and makes it from the command line.\n"
    "\n"
    "Off a terminal with TERM unset (cron), the console is plain lines; NO_COLOR\n"
    "drops colours. Exit status: 0 when the lists were written, 1 for a failure\n"
    "it reports, N after \"Runtime error N at ...\" (a DOS error number); the file\n"
    "and the reason go to standard error. See man veskar.\n";

}  // namespace

int main(int argc, char** argv) {
  return platform::program_main(argc, argv,
                                {"veskar", kHelp, platform::OptionHints::kAtExit, veskar::run});
}
