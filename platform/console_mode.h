// How this run's standard output shows the console's verbs (terminal/console.h):
// decided once per run from isatty, TERM, NO_COLOR and --color, so that
// everything written to the console, and the terminal's restore at the end,
// agree.
#ifndef PLATFORM_CONSOLE_MODE_H_
#define PLATFORM_CONSOLE_MODE_H_

namespace platform {

enum class ConsoleMode {
  kTerminal,  // every verb as its ANSI sequence
  kNoColour,  // NO_COLOR: no colour, placement and clearing kept
  kPlain,     // off a terminal with no TERM, as under cron: plain lines, no sequence
};

// Returns kPlain when standard output is no terminal and `term` is unset,
// empty or "dumb"; else kNoColour when `no_color` is set and not empty; else
// kTerminal.
ConsoleMode choose_console_mode(bool stdout_is_terminal, const char* term, const char* no_color);

// Returns the mode of this run's standard output, from isatty, TERM and
// NO_COLOR; decided at the first call (start_program makes it), the same for
// the whole run. Async-signal-safe once decided.
ConsoleMode console_mode();

// What --color=auto|always|never asks of this run.
enum class ColourRequest { kAuto, kAlways, kNever };

// Returns the mode for `request` over the mode `found` from the
// environment: always gives every verb as on a terminal (over NO_COLOR and
// plain lines alike), never takes the colours out of a terminal's verbs,
// auto keeps `found`.
ConsoleMode apply_colour_request(ConsoleMode found, ColourRequest request);

// Takes --color's answer for the rest of the run: console_mode() gives
// apply_colour_request's mode from now on, colour_request() the request.
// REQUIRES: called before anything is written to the console.
void set_colour_request(ColourRequest request);
ColourRequest colour_request();

}  // namespace platform

#endif  // PLATFORM_CONSOLE_MODE_H_
