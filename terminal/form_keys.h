// The keys of a full-screen form. Between the keyboard and the form it
// handles what every form does alike: Ctrl-L and a change of the window's
// size draw the screen again from its cells, and F1 shows the form's help
// in a box over the form, which comes back whole on the next key. The form
// never sees these keys, so a field being edited stays as it was (a first
// key after the help still replaces its value). Not thread-safe.
#ifndef TERMINAL_FORM_KEYS_H_
#define TERMINAL_FORM_KEYS_H_

#include <string>
#include <vector>

#include "terminal/keyboard.h"
#include "terminal/screen.h"

namespace terminal {

constexpr uint8_t kCtrlL = 12;

class FormKeys : public KeySource {
 public:
  // `help`: the lines of the help box, code page 437, at most 72 wide and
  // 20 of them.
  FormKeys(Screen& screen, KeySource& keys, std::vector<std::string> help);

  Key read_key() override;
  // Takes the next key as it is (Ctrl-L and F1 too); a window change still
  // redraws.
  Key read_literal_key() override;
  bool key_ready() override { return keys_.key_ready(); }
  KeysEnd end() const override { return keys_.end(); }

  // Shows the help box until a key is pressed, then the form as it was; when
  // the keys end meanwhile it returns at once and draws no more.
  void show_help();

 private:
  // Returns the next key; a window change, or Ctrl-L unless `literal`,
  // redraws the screen and is not returned.
  Key next_key(bool literal);

  Screen& screen_;
  KeySource& keys_;
  std::vector<std::string> help_;
};

}  // namespace terminal

#endif  // TERMINAL_FORM_KEYS_H_
