// Keyboard input on the text screen: the single-line field editor of the
// setup forms (WordStar and PC editing keys), the yes/no question and a
// plain echoed line input. They read keys from a KeySource and draw on a
// Screen, so tests drive them with a list of keys and an in-memory screen.
// When the keys end (KeySource::ended) each returns at once, drawing no
// more and leaving its result as it stands: the caller then returns too.
#ifndef TERMINAL_FIELD_EDITOR_H_
#define TERMINAL_FIELD_EDITOR_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "terminal/keyboard.h"
#include "terminal/screen.h"

namespace terminal {

// Where a field stands: its first cell (a prompt's, if there is one) and the
// longest value it takes (a maximum above 254 counts as 254).
struct FieldPlace {
  int column = 1;
  int row = 1;
  int maximum = 0;
};

// The attributes of a field: its prompt, the cells of its value, and the
// control characters in the value.
struct FieldStyle {
  uint8_t prompt = 7;
  uint8_t value = 7;
  uint8_t control = 7;
};

// Edits `text` in place in a field at `place`: `prompt` first in
// `style.prompt`, then maximum + 1 cells in `style.value`, control
// characters shown as the letter code + 64 in `style.control`. Starts in
// insert mode with the cursor behind the text; a character as the very first
// key replaces the whole value, any other first key keeps it for editing.
// Enter keeps the edit; Esc or Ctrl-Break (kCtrlC, as a pipe gives it; at a
// terminal, where Ctrl-C ends the program, the break or a NUL) gives back the
// value on entry (cut to the maximum) and sets `*escaped`. The result is stored
// without leading and trailing blanks and shown in the field; the cursor's
// state is restored.
//
// Keys: Left/^S, Right/^D, Ctrl-Left/^A, Ctrl-Right/^F (words), Home/^Q S,
// End/^Q D, Backspace/^H, Del/^G, ^T (word right), Ctrl-End/^Q Y (to the
// end), Ctrl-Home (to the start), ^Y/^X (all), ^R/^Q L (restore), Ins
// (insert/overtype), ^P (next key taken as a character, read with
// read_literal_key, so ^P ^C enters a 3), F1 (calls `help`, if given).
// With `help`, "?" as the first key calls it too (^P ? enters one). F1, that
// "?" and a window change do not count as the first key: a character after
// them still replaces the value. Other keys with a code of 32 and above, but
// not 127, are characters; the rest are ignored.
void edit_field(Screen& screen, KeySource& keys, const FieldPlace& place, std::string_view prompt,
                const FieldStyle& style, bool* escaped, std::string* text,
                const std::function<void()>& help = {});

// Asks a yes/no question at (column, row) in `attribute`. With a default of
// Y or N (either case), " [Y] " or " [N] " follows the prompt and Enter
// means the default; otherwise Enter is not an answer. The cursor is shown
// behind the prompt; keys other than Y, N (either case) and Enter are
// ignored, and the answer is not echoed. Returns true for yes.
bool ask_yes_no(Screen& screen, KeySource& keys, int column, int row, std::string_view prompt,
                uint8_t attribute, char default_answer);

// Reads one line at the cursor, echoed in the text attribute: characters of
// code 32 and above (up to `maximum` of them), Backspace deletes the last,
// Enter ends (and is not echoed); other keys are ignored.
std::string read_line(Screen& screen, KeySource& keys, size_t maximum = 255);

}  // namespace terminal

#endif  // TERMINAL_FIELD_EDITOR_H_
