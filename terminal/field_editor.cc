/*
 * Lets the user edit a field on the screen, answer a yes or no question, or type a line, all
 * driven by keys from a KeySource. edit_field() draws the prompt and then loops: FieldEditor draws
 * its text, one key is read, and handle() looks it up in a table and changes the text or the
 * position. The caller's text is written back only after the loop ends by Enter or Escape. The
 * functions ask ended() after reading a key, because the key returned once the source has ended is
 * not one to act on.
 */
#include "terminal/field_editor.h"

#include <algorithm>
#include <span>
#include <utility>

namespace terminal {
namespace {

constexpr int kMaxField = 254;

// Keeps the low five bits: 'S' is 0x53, so Ctrl-S is 0x13.
constexpr uint8_t ctrl(char letter) { return static_cast<uint8_t>(letter & 0x1F); }

// Bytes from 128 up count as part of a word, so an accented letter does not split one.
bool is_word_char(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         c >= 128;
}

// Strips blanks at both ends but not other characters; a text of blanks alone becomes empty.
std::string trim_blanks(const std::string& s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

// clang-format off
enum class Action {
  // kNothing is also what an ordinary character gets, and handle() then types it. kQuick is a
  // prefix: the next key chooses the real action.
  kNothing, kAccept, kEscape, kLeft, kRight, kWordLeft, kWordRight, kStart, kEnd,
  kBackspace, kDelete, kDeleteWord, kDeleteToEnd, kDeleteToStart, kEmpty, kRestore,
  kInsertMode, kLiteral, kQuick,
};
// clang-format on

struct KeyAction {
  Key key;
  Action action;
};

// The editing keys; F1 and a window change are taken before these (handle).
constexpr KeyAction kKeys[] = {
    {char_key(kEnter), Action::kAccept},
    {char_key(kEscape), Action::kEscape},
    {char_key(kCtrlC), Action::kEscape},  // Ctrl-Break, as a script gives it
    {extended_key(0), Action::kEscape},   // Ctrl-Break at a terminal: its break, or a NUL
    {extended_key(kLeft), Action::kLeft},
    {char_key(ctrl('S')), Action::kLeft},
    {extended_key(kRight), Action::kRight},
    {char_key(ctrl('D')), Action::kRight},
    {extended_key(kCtrlLeft), Action::kWordLeft},
    {char_key(ctrl('A')), Action::kWordLeft},
    {extended_key(kCtrlRight), Action::kWordRight},
    {char_key(ctrl('F')), Action::kWordRight},
    {extended_key(kHome), Action::kStart},
    {extended_key(kEnd), Action::kEnd},
    {char_key(kBackspace), Action::kBackspace},  // Ctrl-H too
    {char_key(kDel), Action::kBackspace},        // Ctrl-Backspace
    {extended_key(kDelete), Action::kDelete},
    {char_key(ctrl('G')), Action::kDelete},
    {char_key(ctrl('T')), Action::kDeleteWord},
    {extended_key(kCtrlEnd), Action::kDeleteToEnd},
    {extended_key(kCtrlHome), Action::kDeleteToStart},
    {char_key(ctrl('Y')), Action::kEmpty},
    {char_key(ctrl('X')), Action::kEmpty},
    {char_key(ctrl('R')), Action::kRestore},
    {extended_key(kInsert), Action::kInsertMode},
    {char_key(ctrl('P')), Action::kLiteral},
    {char_key(ctrl('Q')), Action::kQuick},
};

// The second key of a Ctrl-Q pair, as its upper-case letter.
constexpr KeyAction kQuickKeys[] = {
    {char_key('S'), Action::kStart},
    {char_key('D'), Action::kEnd},
    {char_key('Y'), Action::kDeleteToEnd},
    {char_key('L'), Action::kRestore},
};

Action action_of(Key key, std::span<const KeyAction> table) {
  for (const KeyAction& k : table) {
    if (k.key == key) return k.action;
  }
  return Action::kNothing;
}

// Returns the second key of a Ctrl-Q pair as an upper-case letter key (the
// letter in either case, or its Ctrl key); other keys as they are.
Key quick_letter(Key key) {
  if (key.extended()) return key;
  uint8_t c = key.code;
  // Ctrl-S (19 + 64) and 's' (115 - 32) both give 83, the 'S' listed in kQuickKeys.
  if (c >= 1 && c <= 26) return char_key(static_cast<uint8_t>(c + 64));
  if (c >= 'a' && c <= 'z') return char_key(static_cast<uint8_t>(c - 32));
  return key;
}

// Moves the cursor to the cell `offset` cells after (column, row), the way
// the text ran on, staying on the screen.
void place_cursor(Screen& screen, int column, int row, size_t offset) {
  // Counts cells from 0 across the whole screen, so that an offset past the right edge runs on to
  // the next row. With 80 columns, offset 3 from column 79 of row 2 is cell 161, which is column 2
  // of row 3.
  int cell = (row - 1) * Screen::kColumns + (column - 1) + static_cast<int>(offset);
  cell = std::clamp(cell, 0, Screen::kRows * Screen::kColumns - 1);
  screen.move_cursor(cell % Screen::kColumns + 1, cell / Screen::kColumns + 1);
}

// The working state of one edit_field call.
class FieldEditor {
 public:
  // `original` must be no longer than `maximum`; edit_field cuts it first. Editing starts with the
  // cursor behind the text.
  FieldEditor(Screen& screen, int column, int row, int maximum, uint8_t value_attribute,
              uint8_t control_attribute, std::string original)
      : screen_(screen),
        column_(column),
        row_(row),
        maximum_(static_cast<size_t>(maximum)),
        value_attribute_(value_attribute),
        control_attribute_(control_attribute),
        original_(std::move(original)),
        text_(original_),
        pos_(text_.size()) {}

  // Draws the field and puts the cursor at the editing position.
  void show(const std::string& text) {
    std::string run;
    size_t run_start = 0;
    uint8_t run_attribute = value_attribute_;
    // Goes one cell beyond the maximum: the cursor rests on that blank when the field is full.
    // Cells after the text are drawn as blanks, which wipes what a longer text left there.
    for (size_t i = 0; i <= maximum_; ++i) {
      uint8_t ch = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
      uint8_t attribute = ch < 32 ? control_attribute_ : value_attribute_;
      // A control character is shown as its letter in the control attribute: 1 appears as 'A'.
      if (ch < 32) ch = static_cast<uint8_t>(ch + 64);
      // Neighbouring cells of one attribute are gathered and written together; a change of
      // attribute sends the run so far.
      if (!run.empty() && attribute != run_attribute) {
        write_run(run, run_start, run_attribute);
        run.clear();
      }
      if (run.empty()) {
        run_start = i;
        run_attribute = attribute;
      }
      run.push_back(static_cast<char>(ch));
    }
    // The loop runs at least once, even with a maximum of 0, so there is a last run to write.
    write_run(run, run_start, run_attribute);
    place_cursor(screen_, column_, row_, std::min(pos_, maximum_));
  }

  void show() {
    show(text_);
    screen_.set_cursor(insert_ ? Cursor::kBlock : Cursor::kNormal);
  }

  // Handles one key; returns false when the edit has ended (or the keys).
  // `*first`: no key but help and window changes came yet.
  bool handle(KeySource& keys, Key key, bool* first, const std::function<void()>& help) {
    if (keys.ended()) return false;
    // These keys return before *first is cleared, so '?' still asks for help after a window
    // change, and a character typed after the help still replaces the value. Later on '?' is an
    // ordinary character.
    if (key == extended_key(kF1) || key == kWindowChanged ||
        (*first && help && key == char_key('?'))) {
      if (key != kWindowChanged && help) help();
      return !keys.ended();
    }
    // Any other key ends the first-key state, so moving the cursor first keeps the value for
    // editing.
    bool was_first = std::exchange(*first, false);
    Action action = action_of(key, kKeys);
    // An unknown second key gives kNothing. `key` is still Ctrl-Q then, a code below 32, so the
    // default branch ignores it and nothing is typed.
    if (action == Action::kQuick) action = action_of(quick_letter(keys.read_key()), kQuickKeys);
    if (keys.ended()) return false;
    // clang-format off
    switch (action) {
      case Action::kAccept: return false;
      case Action::kEscape: escaped_ = true; return false;
      case Action::kLeft: if (pos_ > 0) --pos_; break;
      case Action::kRight: if (pos_ < text_.size()) ++pos_; break;
      case Action::kWordLeft: pos_ = word_left(); break;
      case Action::kWordRight: pos_ = word_right(); break;
      case Action::kStart: pos_ = 0; break;
      case Action::kEnd: pos_ = text_.size(); break;
      case Action::kBackspace: if (pos_ > 0) text_.erase(--pos_, 1); break;
      case Action::kDelete: if (pos_ < text_.size()) text_.erase(pos_, 1); break;
      // Takes the blanks after the word too: from the start of "one two" this leaves "two".
      case Action::kDeleteWord: text_.erase(pos_, word_right() - pos_); break;
      case Action::kDeleteToEnd: text_.erase(pos_); break;
      case Action::kDeleteToStart: text_.erase(0, pos_); pos_ = 0; break;
      case Action::kEmpty: text_.clear(); pos_ = 0; break;
      case Action::kRestore: text_ = original_; pos_ = text_.size(); break;
      case Action::kInsertMode: insert_ = !insert_; break;
      // The way to enter control characters, which the default branch refuses. As the first key it
      // adds to the value instead of replacing it.
      case Action::kLiteral: {
        Key next = keys.read_literal_key();
        if (keys.ended()) return false;
        if (!next.extended()) enter(next.code);
        break;
      }
      case Action::kQuick:
      case Action::kNothing:
        if (key.extended() || key.code < 32 || key.code == kDel) break;
        if (was_first) {  // a character as the first key replaces the value
          text_.clear();
          pos_ = 0;
        }
        enter(key.code);
        break;
    }
    // clang-format on
    return true;
  }

  bool escaped() const { return escaped_; }
  // After an escape the original comes back, but trimmed like an accepted text.
  std::string result() const { return trim_blanks(escaped_ ? original_ : text_); }

 private:
  void write_run(const std::string& run, size_t start, uint8_t attribute) {
    int cell = (row_ - 1) * Screen::kColumns + (column_ - 1) + static_cast<int>(start);
    screen_.write_at(cell % Screen::kColumns + 1, cell / Screen::kColumns + 1, run, attribute);
  }

  // A full field refuses an insertion and leaves the cursor where it is, but in overwrite mode its
  // characters can still be replaced. At the end of the text both modes append, so the limit holds
  // there as well.
  void enter(uint8_t c) {
    if (insert_ || pos_ == text_.size()) {
      if (text_.size() >= maximum_) return;
      text_.insert(pos_, 1, static_cast<char>(c));
    } else {
      text_[pos_] = static_cast<char>(c);
    }
    ++pos_;
  }

  // Start of the word before the cursor.
  size_t word_left() const {
    // Skips back over what separates words, then over the word itself: in "one two", position 4
    // goes to 0.
    size_t p = pos_;
    while (p > 0 && !is_word_char(static_cast<uint8_t>(text_[p - 1]))) --p;
    while (p > 0 && is_word_char(static_cast<uint8_t>(text_[p - 1]))) --p;
    return p;
  }

  // Start of the next word after the cursor (or the end of the text).
  size_t word_right() const {
    // The mirror of word_left: the rest of this word, then the gap, so in "one two" position 0
    // goes to 4.
    size_t p = pos_;
    while (p < text_.size() && is_word_char(static_cast<uint8_t>(text_[p]))) ++p;
    while (p < text_.size() && !is_word_char(static_cast<uint8_t>(text_[p]))) ++p;
    return p;
  }

  Screen& screen_;
  int column_;
  int row_;
  size_t maximum_;
  uint8_t value_attribute_;
  uint8_t control_attribute_;
  // original_, text_ and pos_ must stay declared in this order, because each is initialised from
  // the one before it.
  std::string original_;
  std::string text_;
  size_t pos_;
  bool insert_ = true;
  bool escaped_ = false;
};

}  // namespace

void edit_field(Screen& screen, KeySource& keys, const FieldPlace& place, std::string_view prompt,
                const FieldStyle& style, bool* escaped, std::string* text,
                const std::function<void()>& help) {
  int max = std::clamp(place.maximum, 0, kMaxField);
  // Taken before the editor changes the cursor's look, and put back when the edit is over.
  Cursor saved = screen.cursor();
  if (!prompt.empty()) screen.write_at(place.column, place.row, prompt, style.prompt);
  // The field starts right after the prompt, on the next row if the prompt fills its own.
  int cell =
      (place.row - 1) * Screen::kColumns + (place.column - 1) + static_cast<int>(prompt.size());
  // The text is cut before it becomes the original, so even an escape gives back at most `max`
  // characters.
  FieldEditor editor(screen, cell % Screen::kColumns + 1, cell / Screen::kColumns + 1, max,
                     style.value, style.control, text->substr(0, static_cast<size_t>(max)));
  bool first = true;
  do {
    // Drawn before each read, so the effect of a key, or of a help screen, is visible before the
    // next one.
    editor.show();
  } while (editor.handle(keys, keys.read_key(), &first, help));
  // `*text` and `*escaped` keep the values they had at the call.
  if (keys.ended()) return;  // the run ends: nothing more is drawn
  *text = editor.result();
  *escaped = editor.escaped();
  // The result can differ from what is on the screen: its outer blanks are gone, or the original
  // is back.
  editor.show(*text);
  screen.set_cursor(saved);
}

bool ask_yes_no(Screen& screen, KeySource& keys, int column, int row, std::string_view prompt,
                uint8_t attribute, char default_answer) {
  // Clearing bit 0x20 makes 'y' (0x79) into 'Y' (0x59). With anything but Y or N there is no
  // default, and Enter is then ignored.
  char upper = static_cast<char>(default_answer & 0xDF);
  bool has_default = upper == 'Y' || upper == 'N';
  std::string shown(prompt);
  if (has_default) shown += std::string(" [") + upper + "] ";
  // Writes one blank beyond `shown`, and the cursor is placed on it below.
  screen.write_at(column, row, shown + " ", attribute);
  Cursor saved = screen.cursor();
  place_cursor(screen, column, row, shown.size());
  screen.show_cursor();
  bool yes = false;
  for (;;) {
    Key key = keys.read_key();
    // The end of the keys counts as no, even when the default is yes.
    if (keys.ended()) return false;
    if (key.extended()) continue;
    char c = static_cast<char>(key.code);
    if (c == 'y' || c == 'Y' || c == 'n' || c == 'N') {
      yes = c == 'y' || c == 'Y';
      break;
    }
    if (c == kEnter && has_default) {
      yes = upper == 'Y';
      break;
    }
  }
  screen.set_cursor(saved);
  return yes;
}

// The end of the keys returns what was typed so far, just as Enter does; a caller that must tell
// them apart has to ask keys.ended().
std::string read_line(Screen& screen, KeySource& keys, size_t maximum) {
  std::string line;
  for (;;) {
    Key key = keys.read_key();
    if (keys.ended()) return line;
    if (key.extended()) continue;
    uint8_t c = key.code;
    if (c == kEnter) return line;
    if (c == kBackspace || c == kDel) {
      if (line.empty()) continue;
      line.pop_back();
      // Steps back, blanks the character and steps back again, because a backspace alone only
      // moves the cursor.
      screen.write("\b \b");
    } else if (c >= 32 && c != kDel && line.size() < maximum) {
      line.push_back(static_cast<char>(c));
      // Echoes just the character added. At the maximum, further characters are neither kept nor
      // shown, while Backspace still works.
      screen.write(std::string_view(line).substr(line.size() - 1));
    }
  }
}

}  // namespace terminal
