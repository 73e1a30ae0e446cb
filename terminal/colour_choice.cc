/*
 * Settles colour by the first test that answers: an explicit request, then whether the descriptor
 * is a terminal, then NO_COLOR, then TERM.
 */
#include "terminal/colour_choice.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/console_mode.h"

namespace terminal {

bool colours_wanted(int fd) {
  platform::ColourRequest request = platform::colour_request();
  if (request != platform::ColourRequest::kAuto) return request == platform::ColourRequest::kAlways;
  if (isatty(fd) == 0) return false;
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && *no_colour != '\0') return false;
  const char* term = std::getenv("TERM");
  // An unset TERM still gets colour.
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

}  // namespace terminal
