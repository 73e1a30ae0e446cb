/*
 * Draws the settings form, edits the texts in place and saves them once the user agrees.
 * setup_screen goes through kSettingsFields in table order, hands each text to the field editor
 * and checks each directory as soon as it is left; a "no" at the question starts another pass over
 * the same edited values. The warning and the question share the box on rows 15 to 17, which is
 * blanked after use. Whenever the keys end, the form returns before save_settings, so the file is
 * untouched although the Settings in memory may already hold edits.
 */
#include "veskar/setup_screen.h"

#include <vector>

#include "platform/dos_path.h"
#include "platform/files.h"
#include "terminal/field_editor.h"
#include "terminal/form_keys.h"
#include "veskar/settings_fields.h"
#include "veskar/text_format.h"

namespace veskar {
namespace {

// The form's colours, as attribute bytes.
// clang-format off
enum Colour : uint8_t {
  // The low four bits are the text colour and the bits above them the background: kValue, 30 or
  // 0x1E, is yellow on blue, while the others stand on black.
  kControl = 1, kCaption = 2, kFormFrame = 11, kWarningFrame = 12, kTitle = 14, kText = 15,
  kValue = 30,
};
// clang-format on
constexpr int kValueColumn = 31;
constexpr int kBottom = terminal::Screen::kFormRows;  // the frame's last row
constexpr int kLegendRow = 20;
constexpr char kPressEnter[] = " Press ENTER to continue ... ";

// The keys, below the fields; the help box tells them all.
constexpr const char* kLegend[] = {
    "Enter  next field      Esc  undo this field      Left Right Home End  move",
    "After the last field:  Y saves VESKAR.CFG,  N edits the fields again",
    "Ctrl-C  leave, nothing saved      Ctrl-L  repaint      F1 or ?  help",
};

std::vector<std::string> help_lines() {
  return {
      "Enter         keep the field and go to the next one",
      "Esc           give the field back its value, go to the next one",
      "A character as the first key of a field replaces its whole value;",
      "any other key keeps the value for editing.",
      "Left Right    move; Ctrl-Left Ctrl-Right (^A ^F) by words",
      "Home End      to the start or the end of the field (^Q S, ^Q D)",
      "Backspace Del delete a character; ^T the word on the right",
      "Ctrl-End      delete to the end; Ctrl-Home to the start",
      "^Y            empty the field; ^R back to its value on entry",
      "Ins           insert or overtype; ^P takes the next key as it is",
      "",
      "After the last field the form asks: Y (or Enter) saves VESKAR.CFG",
      "and the run goes on; N goes back to the first field, edits kept.",
      "Ctrl-C        leave at once, nothing saved",
      "Ctrl-L        draw the screen again",
      "F1, or ? as the first key of a field: this help",
  };
}

// The divider is a joint, 78 line characters and a joint, 80 columns in all, so that it meets both
// sides of the frame. It stands on row 19, with the three legend lines on rows 20 to 22.
void draw_legend(terminal::Screen& screen) {
  std::string divider(78, '\xcd');
  screen.write_at(1, kLegendRow - 1, "\xc6" + divider + "\xb5", kFormFrame);
  for (int i = 0; i < 3; ++i) screen.write_at(3, kLegendRow + i, kLegend[i], kCaption);
}
constexpr terminal::FieldStyle kFieldStyle{
    .prompt = kControl, .value = kValue, .control = kControl};

// Clears columns 5 to 74, which covers the whole box at columns 10 to 70.
void blank_box(terminal::Screen& screen) {
  for (int row = 15; row <= 17; ++row) screen.write_at(5, row, std::string(70, ' '), kText);
}

// Adds the missing separator, shows the field so and warns when the directory is
// missing; the value stays either way.
void check_directory(terminal::Screen& screen, terminal::CharReader& keys, const SettingsField& f,
                     std::string* value) {
  *value = platform::add_separator(*value);
  // The separator can make the value one longer than the field's maximum: 40 characters become 41
  // and end in column 71. The blank behind it clears the next cell.
  screen.write_at(kValueColumn, f.row, *value + " ", kValue);
  // The directory is tested without its separator, "D:\Max\" as "D:\Max". An empty value counts as
  // the current directory and gives no warning.
  bool missing = test_directory(without_last_char(*value)) != 0;
  if (missing) show_warning(screen, keys, "Directory " + *value + " not found!");
}

}  // namespace

platform::RunEnd save_settings(const Settings& s, SettingsFile* file) {
  // The path is read only when a failure is reported, because create sets it and it may not be
  // known yet at this point.
  auto why = [file](const platform::IoStatus& failed) {
    return write_failure(file->path(), kSettingsFileName, failed);
  };
  // The file is not open on a first run, or when an earlier open was refused. Creating it writes
  // nothing, so the save below is needed in either case.
  if (!file->is_open()) {
    if (platform::IoStatus created = file->create(kSettingsFileName); !created.ok()) {
      return platform::RunEnd::ForFailure(
          created, platform::RunEnd::RuntimeError(created.dos, "create_settings", why(created)));
    }
  }
  if (platform::IoStatus saved = file->save(s); !saved.ok()) {
    return platform::RunEnd::RuntimeError(saved.dos, "save_settings", why(saved));
  }
  return platform::RunEnd::Ok();
}

std::string without_last_char(std::string_view text) {
  if (text.empty()) return "";
  return std::string(text.substr(0, text.size() - 1));
}

int test_directory(std::string_view dir) {
  if (dir.empty()) return 0;
  return platform::directory_status(platform::resolve_dos_path(dir)).dos;
}

void show_warning(terminal::Screen& screen, terminal::CharReader& keys, std::string_view message) {
  screen.draw_frame(10, 15, 70, 17, kWarningFrame, kTitle, " WARNING ");
  screen.write_at(12, 16, center(message, 56), kText);
  screen.write_at(2, kBottom, kPressEnter, kText);
  // Other keys are dropped. Without the check for the end of the keys, the loop would wait for an
  // Enter that can no longer come.
  while (keys.read_char() != terminal::kEnter) {
    if (keys.ended()) return;
  }
  blank_box(screen);
  // The prompt was written over the frame's bottom line, so the same cells get the line character
  // back; the 1 taken off is the string's closing zero, which leaves 29.
  screen.write_at(2, kBottom, std::string(sizeof kPressEnter - 1, '\xcd'), kFormFrame);
}

platform::RunEnd setup_screen(terminal::Screen& screen, terminal::KeySource& keys, Settings* s,
                              SettingsFile* file) {
  terminal::FormKeys form_keys(screen, keys, help_lines());
  // The warnings read through form_keys as the field editor does, so both take their keys from one
  // source.
  terminal::CharReader chars(form_keys);
  auto help = [&form_keys] { form_keys.show_help(); };
  screen.clear();
  screen.draw_frame(1, 1, 80, kBottom, kFormFrame, kTitle, " Setup ");
  draw_legend(screen);
  for (;;) {
    // All values are drawn anew on each pass, so the form shows the edits kept after a "no".
    // Padding to one more than the maximum wipes what a longer value left behind: the name field
    // takes 36 cells, columns 31 to 66.
    for (const SettingsField& f : kSettingsFields) {
      screen.write_at(3, f.row, f.caption, kCaption);
      screen.write_at(kValueColumn, f.row,
                      pad_right(s->*f.value, static_cast<size_t>(f.maximum) + 1), kValue);
    }
    for (const SettingsField& f : kSettingsFields) {
      bool escaped = false;  // Esc keeps the old value; the form goes on
      terminal::edit_field(screen, form_keys,
                           {.column = kValueColumn, .row = f.row, .maximum = f.maximum}, "",
                           kFieldStyle, &escaped, &(s->*f.value), help);
      // The check comes before the next field is edited, so its warning belongs to the directory
      // just left. It is skipped when the keys have ended, as nobody could answer it.
      if (f.directory && !keys.ended()) check_directory(screen, chars, f, &(s->*f.value));
      if (keys.ended()) return terminal::run_end_for(keys.end());
    }
    screen.draw_frame(10, 15, 70, 17, kCaption, kTitle, "  Question ");
    bool yes = terminal::ask_yes_no(screen, form_keys, 12, 16,
                                    "Are setup correct for saving or not (Y/n) ? ", kText, 'Y');
    // The end of the keys is looked at before the answer, so that the default 'Y' cannot cause a
    // save that nobody confirmed.
    if (keys.ended()) return terminal::run_end_for(keys.end());
    blank_box(screen);
    if (yes) break;
  }
  return save_settings(*s, file);
}

}  // namespace veskar
