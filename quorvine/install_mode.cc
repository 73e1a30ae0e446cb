/*
 * Draws a form of the settings on the text screen, edits them in memory and, after a yes, passes
 * the block to the caller's saver. install_mode builds a Form and calls it in order: draw,
 * select_and_edit, ask_to_save. The methods share the screen's current colours, so each one writes
 * in what the step before it left set. Edits go straight into the caller's block and are not
 * undone by a no, which only skips the save. The end of the keys is tested after each read, before
 * the result can lead to a save.
 */
#include "quorvine/install_mode.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "quorvine/banner.h"
#include "terminal/field_editor.h"
#include "terminal/form_keys.h"
#include "terminal/screen.h"

namespace quorvine {
namespace {

constexpr size_t kNumberWidth = 3;
// The longest number typed ("-32768"); the field shows 3 positions.
constexpr size_t kNumberInput = 6;
static_assert(kNumberWidth == kColourHeader.input_width);  // as the table gives every number

// The form's frame runs from below the banner to the last row a form uses;
// the caption of the selected field and the save question stand on the
// status row, the keys on the frame's bottom line.
constexpr int kFrameTop = 8;
constexpr int kNoticeRow = 9;
constexpr int kDividerRow = 22;
constexpr int kStatusRow = 23;
constexpr int kFrameBottom = terminal::Screen::kFormRows;
constexpr char kLegend[] = "[ Up Down select  Enter edit  Esc end: Y saves  Ctrl-C quit  F1 ? help ]";
static_assert(sizeof kLegend - 1 <= 78);

std::vector<std::string> help_lines() {
  return {
      "Up Down (or H P)  choose a setting",
      "Enter             edit it: type the new value, Backspace deletes,",
      "                  Enter ends; texts are taken as typed (paths in",
      "                  capitals), a number that is not one keeps the old",
      "",
      "Esc               end the form; it asks \"Save changes to EXE?\":",
      "                  Y saves the settings into this program file,",
      "                  N leaves the file as it was",
      "Ctrl-C            leave at once, nothing saved",
      "Ctrl-L            draw the screen again",
      "F1 or ?           this help",
  };
}

// Numbers start at 1, so field 1 is kSettings[0]. The index is not checked; callers must stay
// within 1 to kFormFields.
const Setting& form_field(int number) { return kSettings[number - 1]; }

// Keeps plain pointers to the screen and the settings, so both must outlive the form.
class Form {
 public:
  Form(terminal::Screen* screen, SettingsBlock* settings, terminal::KeySource* keys)
      : screen_(screen),
        settings_(settings),
        keys_(*screen, *keys, help_lines()),
        chars_(keys_) {}

  // Writes `text` at `column`, `row` in the current colours.
  void write_at(int column, int row, std::string_view text) {
    screen_->move_cursor(column, row);
    screen_->write(text);
  }

  // Draws the form; `notice`, when not empty, on the row above the fields.
  void draw(std::string_view notice);
  void show_field(int number, bool caption);
  // Runs the selection loop until Esc (or the end of the keys).
  void select_and_edit();
  // Asks whether to save; returns true for yes, false for no or the end of the keys.
  bool ask_to_save();

 private:
  // Shows a blue input field of `shown` blanks, reads a line of at most
  // `max` characters into it, then blanks `blank_after` positions (or as
  // many as were typed, so that no digit of a long number stays behind).
  std::string read_field(int column, int row, size_t shown, size_t max, size_t blank_after);
  std::string edit_text(int column, int row, size_t width);
  std::optional<int16_t> edit_number(int column, int row);

  terminal::Screen* screen_;
  SettingsBlock* settings_;
  // Must stay declared before chars_, which is constructed from it.
  terminal::FormKeys keys_;
  terminal::CharReader chars_;
};

void Form::draw(std::string_view notice) {
  terminal::Screen& s = *screen_;
  s.hide_cursor();
  show_banner(screen_);
  s.draw_frame(1, kFrameTop, 80, kFrameBottom, 0x0A, 0x0F, "[ Install Mode ]");
  // Centred on 80 columns: the legend has 72 characters, so it starts at 1 + (80 - 72) / 2 = 5.
  s.write_at(1 + (80 - static_cast<int>(sizeof kLegend - 1)) / 2, kFrameBottom, kLegend, 0x0F);
  // Cut to 78 characters, columns 2 to 79, so that a long notice leaves the frame's sides
  // standing.
  if (!notice.empty()) s.write_at(2, kNoticeRow, notice.substr(0, 78), 0x0C);
  s.set_background(0);
  for (const Setting& l : kSettings) {
    s.move_cursor(l.label_column, l.row);
    s.set_text_colour(14);
    s.write(l.section);
    s.set_text_colour(11);
    s.write(l.label);
  }
  s.set_text_colour(10);
  write_at(1, kDividerRow, "\xC3" + std::string(78, '\xC4') + "\xB4");
  // show_field sets no colour before it writes a value, so white has to be chosen here.
  s.set_text_colour(15);
  for (int n = 1; n <= kFormFields; ++n) show_field(n, false);
}

// The value takes the colours current at the call. With `caption`, white on black is left behind,
// which select_and_edit needs to repaint a field that loses the selection.
void Form::show_field(int number, bool caption) {
  const Setting& f = form_field(number);
  write_at(f.column, f.row, field_value(*settings_, number));
  if (caption) {
    screen_->set_text_colour(2);
    screen_->set_background(0);
    write_at(3, kStatusRow, f.caption);
    screen_->set_text_colour(15);
  }
}

std::string Form::read_field(int column, int row, size_t shown, size_t max, size_t blank_after) {
  terminal::Screen& s = *screen_;
  s.set_text_colour(15);
  s.set_background(1);
  write_at(column, row, std::string(shown, ' '));
  s.move_cursor(column, row);
  s.set_cursor(terminal::Cursor::kBlock);
  std::string line = terminal::read_line(s, keys_, max);
  // The keys ended in mid-line: what was typed is returned and the input field stays on the
  // screen.
  if (keys_.ended()) return line;
  s.hide_cursor();
  s.set_background(0);
  // A typed "-32768" blanks 6 positions rather than 4; a typed "7" still blanks 4.
  write_at(column, row, std::string(std::max(blank_after, line.size()), ' '));
  return line;
}

std::string Form::edit_text(int column, int row, size_t width) {
  return read_field(column, row, width, width, width);
}

std::optional<int16_t> Form::edit_number(int column, int row) {
  return parse_number(read_field(column, row, kNumberWidth, kNumberInput, kNumberWidth + 1));
}

void Form::select_and_edit() {
  SettingsBlock& block = *settings_;
  int selected = 1;
  for (;;) {
    // Each pass paints the selected value again on blue, which also brings it back after
    // read_field has blanked it, whether or not the edit was accepted.
    screen_->set_background(1);
    show_field(selected, true);
    uint8_t key = chars_.read_char();
    if (chars_.ended()) return;
    const Setting& f = form_field(selected);
    if (key == terminal::kEnter) {
      if (f.kind == SettingKind::kText) {
        std::string text = edit_text(f.column, f.row, f.input_width);
        // Done after the line is complete, so letters show as typed until Enter. Only a to z
        // change; other bytes stay as they are.
        if (f.upper) {
          for (char& ch : text) {
            if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
          }
        }
        block.set_text(f, text);
      } else if (std::optional<int16_t> number = edit_number(f.column, f.row)) {
        block.set_number(f, *number);
      }
      // The keys may have run out during the edit. A partial text is then already in the block,
      // but install_mode returns before saving.
      if (chars_.ended()) return;
    } else if (key == terminal::kEscape) {
      return;
    } else if (key == '?') {
      keys_.show_help();
    } else if (key == terminal::kUp && selected > 1) {
      // The colours are white on black again here, so this removes the highlight; the next pass
      // sets it on the new field. At the first and last field the selection stops and does not
      // wrap.
      show_field(selected, false);
      --selected;
    } else if (key == terminal::kDown && selected < kFormFields) {
      show_field(selected, false);
      ++selected;
    }
  }
}

bool Form::ask_to_save() {
  terminal::Screen& s = *screen_;
  s.set_text_colour(1);
  s.set_background(7);
  std::string question = " Save changes to EXE? (Y/N)";
  s.move_cursor(2, kStatusRow);
  // 27 characters and 51 blanks fill columns 2 to 79, covering the caption but not the frame.
  s.write(question + std::string(78 - question.size(), ' '));
  uint8_t answer;
  do {
    answer = chars_.read_char();
    // Tested before the answer is looked at, since no real key was read.
    if (chars_.ended()) return false;
  } while (answer != 'y' && answer != 'Y' && answer != 'n' && answer != 'N');
  return answer == 'y' || answer == 'Y';
}

}  // namespace

std::string field_value(const SettingsBlock& block, int number) {
  const Setting& f = form_field(number);
  if (f.kind == SettingKind::kText) return block.text(f);
  return std::to_string(block.number(f));
}

std::optional<int16_t> parse_number(std::string_view line) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  line = line.substr(start);
  // Without a further blank, find gives npos and substr keeps the whole line: " 27 " and "27" both
  // become "27".
  line = line.substr(0, line.find(' '));
  size_t digits = line[0] == '-' || line[0] == '+' ? 1 : 0;
  // A sign alone is not a number.
  if (digits == line.size()) return std::nullopt;
  long value = 0;
  for (size_t i = digits; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return std::nullopt;
    value = value * 10 + (line[i] - '0');
    // Stops long input before `value` can overflow. 32768 itself must pass, because the sign is
    // applied only after the loop.
    if (value > 32768) return std::nullopt;
  }
  if (line[0] == '-') value = -value;
  // Settles the case let through above: "-32768" is accepted, "32768" refused.
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<int16_t>(value);
}

platform::ExitCode install_mode(terminal::Screen* screen, SettingsBlock* settings,
                                terminal::KeySource* keys, const BlockSaver& save,
                                std::string_view notice) {
  Form form(screen, settings, keys);
  form.draw(notice);
  form.select_and_edit();
  if (keys->ended()) return platform::ExitCode::kFailure;
  bool yes = form.ask_to_save();
  // ask_to_save returns false both for a no and for the end of the keys; this tells them apart.
  if (keys->ended()) return platform::ExitCode::kFailure;

  terminal::Screen& s = *screen;
  // After a no, `save` is not called and the run goes on to the normal ending with kOk.
  if (yes && save(*settings) != 0) {
    s.set_text_colour(12);
    // Row 8 is the frame's top line. The rest of the form stays visible, and the message keeps the
    // question's light grey background.
    s.move_cursor(1, 8);
    s.write_line("Error writing to Executable.");
    return platform::ExitCode::kFailure;
  }
  s.set_background(0);
  for (int row = kFrameTop; row <= kFrameBottom; ++row) {
    s.move_cursor(1, row);
    s.clear_to_end_of_line();
  }
  s.set_text_colour(7);
  s.show_cursor();
  s.move_cursor(1, 23);
  // The carriage return puts the cursor back at column 1 after the blanks.
  s.write(std::string(29, ' ') + "\r");
  return platform::ExitCode::kOk;
}

}  // namespace quorvine
