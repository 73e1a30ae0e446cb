// Whether a program's output should carry colours: as --color says; for
// auto only to a terminal, and never when the user asked for none
// (NO_COLOR, TERM=dumb).
#ifndef TERMINAL_COLOUR_CHOICE_H_
#define TERMINAL_COLOUR_CHOICE_H_

namespace terminal {

// Returns true under --color=always; false under --color=never; else true
// when `fd` is a terminal, NO_COLOR is unset or empty and TERM is not "dumb".
bool colours_wanted(int fd);

}  // namespace terminal

#endif  // TERMINAL_COLOUR_CHOICE_H_
