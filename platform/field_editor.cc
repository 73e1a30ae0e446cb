/*
 * Lets the user edit one field in place on a text screen, answer a yes/no question or type a plain
 * line, all from keys read one at a time. edit_field loops over drawing the field, reading a key
 * and handing it to a FieldEditor until Enter, Esc or Ctrl-C ends the edit. Keys change only the
 * editor's state (text, position, insert mode, escape flag), and the next show() repaints the
 * whole field from it. Screen rows and columns count from 1; positions in the text and cell
 * numbers count from 0.
 */
#include "platform/field_editor.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

constexpr int kMaxField = 254;

// Keeps the low five bits, as a terminal does for Ctrl: 'S' is 0x53, so ctrl('S') is 0x13. Being
// constexpr, it can stand in the case labels below.
constexpr uint8_t ctrl(char letter) { return static_cast<uint8_t>(letter & 0x1F); }

// Bytes from 128 up count as letters, so a word with such characters is not split by the word
// keys.
bool is_word_char(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         c >= 128;
}

// Strips spaces only, not tabs or control characters. Text of nothing but spaces gives an empty
// string.
std::string trim_blanks(const std::string& s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

// Moves the cursor to the cell `offset` cells after (row, column), the way
// the text ran on, staying on the screen.
void place_cursor(Screen& screen, int row, int column, size_t offset) {
  // Cells are numbered from 0 along the rows. On an 80-column screen, row 1, column 79 and offset
  // 3 give cell 81, which is row 2, column 2.
  int cell = (row - 1) * Screen::kColumns + (column - 1) + static_cast<int>(offset);
  cell = std::clamp(cell, 0, Screen::kRows * Screen::kColumns - 1);
  // move_cursor takes the column first, while write_at takes the row first.
  screen.move_cursor(cell % Screen::kColumns + 1, cell / Screen::kColumns + 1);
}

// The working state of one edit_field call.
class FieldEditor {
 public:
  FieldEditor(Screen& screen, int row, int column, int maximum, uint8_t value_attribute,
              uint8_t control_attribute, std::string original)
      : screen_(screen),
        row_(row),
        column_(column),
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
    // Draws maximum_ + 1 cells: the extra one is where the cursor stands after a full field. The
    // blanks past the text wipe what a deletion left on the screen.
    for (size_t i = 0; i <= maximum_; ++i) {
      uint8_t ch = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
      uint8_t attribute = ch < 32 ? control_attribute_ : value_attribute_;
      // A control byte is shown as its letter in the control attribute: 1 appears as 'A' (65).
      if (ch < 32) ch = static_cast<uint8_t>(ch + 64);
      // Neighbouring cells of one attribute are gathered and written in one call; a change of
      // attribute ends the run.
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
    // The loop runs at least once, even for a maximum of 0, so the last run is never empty here.
    write_run(run, run_start, run_attribute);
    place_cursor(screen_, row_, column_, std::min(pos_, maximum_));
  }

  void show() {
    show(text_);
    screen_.set_cursor(insert_ ? Cursor::kBlock : Cursor::kNormal);
  }

  // Handles one key; returns false when the edit has ended.
  bool handle(KeySource& keys, Key key, bool first) {
    // Extended keys leave the old text alone. An arrow pressed first therefore lets the user edit
    // the default, as `first` is already used up when the next key comes.
    if (key.extended()) {
      handle_extended(key.scan);
      return true;
    }
    uint8_t c = key.code;
    switch (c) {
      case 13: return false;
      // Only the flag is set; text_ keeps the edits, and result() goes back to the original.
      case 27: case 3: escaped_ = true; return false;
      case ctrl('S'): left(); break;
      case ctrl('D'): right(); break;
      case ctrl('A'): pos_ = word_left(); break;
      case ctrl('F'): pos_ = word_right(); break;
      case 8: case 127: backspace(); break;
      case ctrl('G'): delete_here(); break;
      // Deletes up to the start of the next word, the blanks between included: at the start of
      // "one two" it leaves "two".
      case ctrl('T'): text_.erase(pos_, word_right() - pos_); break;
      case ctrl('Y'): case ctrl('X'): text_.clear(); pos_ = 0; break;
      case ctrl('R'): restore(); break;
      case ctrl('Q'): handle_quick(keys.read_key()); break;
      // Takes the next key literally, so control bytes can be entered: Ctrl-P then Enter stores
      // 13, shown as 'M'. This path doesn't clear the old text, even as the first key.
      case ctrl('P'): {
        Key next = keys.read_key();
        if (!next.extended()) enter(next.code);
        break;
      }
      default:
        if (c < 32) break;
        // A printable first key replaces the whole default instead of adding to it.
        if (first) {
          text_.clear();
          pos_ = 0;
        }
        enter(c);
    }
    return true;
  }

  bool escaped() const { return escaped_; }
  std::string result() const { return trim_blanks(escaped_ ? original_ : text_); }

 private:
  void write_run(const std::string& run, size_t start, uint8_t attribute) {
    int cell = (row_ - 1) * Screen::kColumns + (column_ - 1) + static_cast<int>(start);
    screen_.write_at(run, cell / Screen::kColumns + 1, cell % Screen::kColumns + 1, attribute);
  }

  void handle_extended(uint8_t scan) {
    switch (scan) {
      case kLeft: left(); break;
      case kRight: right(); break;
      case kCtrlLeft: pos_ = word_left(); break;
      case kCtrlRight: pos_ = word_right(); break;
      case kHome: pos_ = 0; break;
      case kEnd: pos_ = text_.size(); break;
      case kDelete: delete_here(); break;
      case kCtrlEnd: text_.erase(pos_); break;
      // The erased text stood before the cursor, so the position must drop to 0 with it.
      case kCtrlHome: text_.erase(0, pos_); pos_ = 0; break;
      case kInsert: insert_ = !insert_; break;
      default: break;  // F1 has no help attached; other keys do nothing
    }
  }

  // The second key of a Ctrl-Q pair, as a letter or as a Ctrl letter.
  void handle_quick(Key key) {
    if (key.extended()) return;
    uint8_t c = key.code;
    // Ctrl-S (19) becomes 'S' (83), so Ctrl-Q S and Ctrl-Q Ctrl-S do the same.
    if (c < 32) c = static_cast<uint8_t>(c + 64);
    switch (c & 0xDF) {  // upper case
      case 'S': pos_ = 0; break;
      case 'D': pos_ = text_.size(); break;
      case 'Y': text_.erase(pos_); break;
      case 'L': restore(); break;
      default: break;
    }
  }

  void left() {
    if (pos_ > 0) --pos_;
  }
  void right() {
    if (pos_ < text_.size()) ++pos_;
  }
  void backspace() {
    if (pos_ == 0) return;
    // Steps back first, so that the character before the cursor goes and the position stays within
    // the text.
    text_.erase(--pos_, 1);
  }
  void delete_here() {
    if (pos_ < text_.size()) text_.erase(pos_, 1);
  }
  void restore() {
    text_ = original_;
    pos_ = text_.size();
  }

  // At the end of the text there is nothing to overwrite, so overwrite mode appends there too. A
  // full field ignores a key that would lengthen it, and the cursor stays put.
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
    // Skips what lies between words, then the word itself: in "one two" it goes from 7 to 4, then
    // to 0.
    size_t p = pos_;
    while (p > 0 && !is_word_char(static_cast<uint8_t>(text_[p - 1]))) --p;
    while (p > 0 && is_word_char(static_cast<uint8_t>(text_[p - 1]))) --p;
    return p;
  }

  // Start of the next word after the cursor (or the end of the text).
  size_t word_right() const {
    // Leaves the current word, then skips to the next: in "one two" it goes from 0 to 4, then to
    // 7.
    size_t p = pos_;
    while (p < text_.size() && is_word_char(static_cast<uint8_t>(text_[p]))) ++p;
    while (p < text_.size() && !is_word_char(static_cast<uint8_t>(text_[p]))) ++p;
    return p;
  }

  Screen& screen_;
  int row_;
  int column_;
  size_t maximum_;
  uint8_t value_attribute_;
  uint8_t control_attribute_;
  // text_ is initialized from original_ and pos_ from text_, so these three must stay declared in
  // this order.
  std::string original_;
  std::string text_;
  // Index into text_, from 0 to text_.size() inclusive. Whatever shortens text_ must keep it in
  // that range, as erase() and insert() throw beyond it.
  size_t pos_;
  bool insert_ = true;
  bool escaped_ = false;
};

}  // namespace

void edit_field(Screen& screen, KeySource& keys, std::string_view prompt, int row, int column,
                int maximum, uint8_t prompt_attribute, uint8_t value_attribute,
                uint8_t control_attribute, bool* escaped, std::string* text) {
  // A negative maximum becomes 0, which keeps the later casts to size_t in range.
  int max = std::clamp(maximum, 0, kMaxField);
  Cursor saved = screen.cursor();
  if (!prompt.empty()) screen.write_at(prompt, row, column, prompt_attribute);
  // The field starts in the cell after the prompt and wraps with it: a prompt of 10 characters at
  // row 1, column 5 puts the field at column 15.
  int cell = (row - 1) * Screen::kColumns + (column - 1) + static_cast<int>(prompt.size());
  FieldEditor editor(screen, cell / Screen::kColumns + 1, cell % Screen::kColumns + 1, max,
                     value_attribute, control_attribute, text->substr(0, static_cast<size_t>(max)));
  bool first = true;
  do {
    editor.show();
  } while (editor.handle(keys, keys.read_key(), std::exchange(first, false)));
  *text = editor.result();
  *escaped = editor.escaped();
  // Repaints with the trimmed or restored text, so the screen shows what the caller gets. This
  // show() leaves the cursor shape alone; the saved one is put back next.
  editor.show(*text);
  screen.set_cursor(saved);
}

bool ask_yes_no(Screen& screen, KeySource& keys, std::string_view prompt, int row, int column,
                uint8_t attribute, char default_answer) {
  // Clears the case bit, so 'y' and 'Y' both give 'Y'. With any other default, Enter is ignored
  // and the question waits for a letter.
  char upper = static_cast<char>(default_answer & 0xDF);
  bool has_default = upper == 'Y' || upper == 'N';
  std::string shown(prompt);
  if (has_default) shown += std::string(" [") + upper + "] ";
  screen.write_at(shown + " ", row, column, attribute);
  Cursor saved = screen.cursor();
  // Puts the cursor on the extra blank just written: "Sure?" with default 'Y' shows as "Sure? [Y]
  // ", 10 characters, and the cursor goes at offset 10.
  place_cursor(screen, row, column, shown.size());
  screen.show_cursor();
  bool yes = false;
  for (;;) {
    Key key = keys.read_key();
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

// Echoes at the screen's current position and ends only on Enter. Extended keys, other control
// keys and characters beyond `maximum` are dropped without an echo.
std::string read_line(Screen& screen, KeySource& keys, size_t maximum) {
  std::string line;
  for (;;) {
    Key key = keys.read_key();
    if (key.extended()) continue;
    uint8_t c = key.code;
    if (c == kEnter) return line;
    if (c == kBackspace || c == 127) {
      // With nothing typed, a backspace must not rub out what stands before the input.
      if (line.empty()) continue;
      line.pop_back();
      // Steps back, blanks the character and steps back again.
      screen.write("\b \b");
    } else if (c >= 32 && c != 127 && line.size() < maximum) {
      line.push_back(static_cast<char>(c));
      screen.write(std::string_view(line).substr(line.size() - 1));
    }
  }
}

}  // namespace platform
