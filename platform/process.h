// Start-up and the end of a run, the same for every program: the handlers of
// the signals that end a run (SIGINT, SIGTERM, SIGHUP) and the exit hooks are
// installed here; the text reader catches SIGBUS of its own for the time it
// reads a mapped file (dos_text_reader.h). Components of the platform
// that leave something to undo (the terminal's raw mode, a display file's
// temporary) register an exit hook; the hooks run on every end: a normal
// exit, std::exit, an uncaught exception, the run-time error report,
// SIGINT, SIGTERM and SIGHUP. Not thread-safe; the programs run in one
// thread.
//
// Usage (a program with --help goes through program_main, terminal/usage.h):
//   int main(int argc, char** argv) {
//     platform::start_program();
//     return run(platform::arguments(argc, argv));
//   }
#ifndef PLATFORM_PROCESS_H_
#define PLATFORM_PROCESS_H_

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The exit codes of the suite (kUsage: an argument refused, nothing done). A run that ends with the
// run-time error report exits with the report's DOS error number instead.
enum class ExitCode : int { kOk = 0, kFailure = 1, kUsage = 2 };

// Call first in main, before any file is opened. A program started set-ID
// first gives up those rights for the real user's and group's (see
// started_set_id()). Points a closed standard
// input, output or error at /dev/null (else the first file opened would take
// its number, and console text would land in it), takes the character set
// from the locale, ignores SIGPIPE and SIGXFSZ (a write then fails and is
// reported instead of killing the run half way), and installs the handlers
// that run the exit hooks. A signal that was ignored when the program
// started (nohup) stays ignored. Idempotent.
void start_program();

// Returns true when the program was started set-user-ID or set-group-ID
// (and start_program() gave up those rights).
bool started_set_id();

// Returns the arguments after the program name.
std::vector<std::string> arguments(int argc, char** argv);

// For --quiet: points standard output at /dev/null for the rest of the run,
// so that nothing but standard error's lines leaves it. Returns false (and
// leaves standard output alone) when /dev/null cannot be opened.
bool silence_standard_output();

// Returns true once silence_standard_output() has silenced the run.
bool output_silenced();

// Work to undo at the end of a run. REQUIRES: async-signal-safe and
// idempotent (it may run from a signal handler, and more than once).
using ExitHook = void (*)();

// Registers `hook` once (a second registration of the same hook is ignored).
void add_exit_hook(ExitHook hook);

// Runs every registered hook now, the last registered first, and forgets
// them: a component with something to undo again registers again.
void run_exit_hooks();

// Runs the exit hooks, writes "PROGRAM: Runtime error N at LOCATION." and a
// line end on standard error and ends the program with exit code N.
[[noreturn]] void runtime_error_exit(int number, std::string_view location);

// Ends the run the way SIGINT does: runs the exit hooks and ends the program
// by SIGINT, which a shell reports as exit status 130. For Ctrl-C typed at a
// form, which reads the keyboard raw and so gets the key, not the signal:
// finish (run_end.h) ends such a run so.
[[noreturn]] void interrupt_exit();

// Writes "PROGRAM: MESSAGE" and a line end on standard error, at once; the
// message as safe_name shows it (safe_text.h). Every line a program or tool
// writes on standard error goes through warn, so each begins with its name
// and a mail or a journal says who wrote it.
void warn(std::string_view message);

}  // namespace platform

#endif  // PLATFORM_PROCESS_H_
