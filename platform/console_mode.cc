/*
 * Works out how standard output treats colour and placement, and keeps the answer for the run.
 * console_mode() asks isatty and the environment while decided_mode is negative and returns the
 * kept value after that. set_colour_request() overwrites the kept value, so text written earlier
 * may have followed another mode.
 */
#include "platform/console_mode.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

volatile sig_atomic_t decided_mode = -1;
ColourRequest requested = ColourRequest::kAuto;

}  // namespace

ConsoleMode choose_console_mode(bool stdout_is_terminal, const char* term, const char* no_color) {
  bool no_term = term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
  if (!stdout_is_terminal && no_term) return ConsoleMode::kPlain;
  if (no_color != nullptr && *no_color != '\0') return ConsoleMode::kNoColour;
  return ConsoleMode::kTerminal;
}

ConsoleMode console_mode() {
  if (decided_mode < 0) {
    decided_mode = static_cast<int>(choose_console_mode(
        isatty(STDOUT_FILENO) == 1, std::getenv("TERM"), std::getenv("NO_COLOR")));
  }
  return static_cast<ConsoleMode>(decided_mode);
}

ConsoleMode apply_colour_request(ConsoleMode found, ColourRequest request) {
  switch (request) {
    case ColourRequest::kAuto:
      return found;
    case ColourRequest::kAlways:
      return ConsoleMode::kTerminal;
    case ColourRequest::kNever:
      return found == ConsoleMode::kTerminal ? ConsoleMode::kNoColour : found;
  }
  return found;
}

void set_colour_request(ColourRequest request) {
  requested = request;
  // Back to undecided, so that console_mode() below asks the environment afresh. Without this a
  // second request would build on the first one's answer: kAuto after kNever would keep kNoColour.
  decided_mode = -1;
  decided_mode = static_cast<int>(apply_colour_request(console_mode(), request));
}

ColourRequest colour_request() { return requested; }

}  // namespace platform
