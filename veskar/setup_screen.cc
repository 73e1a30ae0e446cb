#include "veskar/setup_screen.h"

#include "platform/dos_path.h"
#include "platform/files.h"
#include "terminal/field_editor.h"
#include "veskar/settings_fields.h"
#include "veskar/text_format.h"

namespace veskar {
namespace {

constexpr uint8_t kCaption = 2;
constexpr uint8_t kFormFrame = 11;
constexpr uint8_t kWarningFrame = 12;
constexpr uint8_t kTitle = 14;
constexpr uint8_t kText = 15;
constexpr uint8_t kValue = 30;
constexpr uint8_t kControl = 1;
constexpr int kValueColumn = 31;
constexpr terminal::FieldStyle kFieldStyle{
    .prompt = kControl, .value = kValue, .control = kControl};

void blank_box(terminal::Screen& screen) {
  for (int row = 15; row <= 17; ++row) screen.write_at(5, row, std::string(70, ' '), kText);
}

// Adds the missing separator, shows the field so and warns when the directory is
// missing; the value stays either way.
void check_directory(terminal::Screen& screen, terminal::CharReader& keys, const SettingsField& f,
                     std::string* value) {
  *value = platform::add_separator(*value);
  screen.write_at(kValueColumn, f.row, *value + " ", kValue);
  bool missing = test_directory(without_last_char(*value)) != 0;
  if (missing) show_warning(screen, keys, "Directory " + *value + " not found!");
}

}  // namespace

platform::RunEnd save_settings(const Settings& s, SettingsFile* file) {
  auto why = [file](const platform::IoStatus& failed) {
    return write_failure(file->path(), kSettingsFileName, failed);
  };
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
  screen.write_at(2, 25, " Press ENTER to continue ... ", kText);
  while (keys.read_char() != terminal::kEnter) {
    if (keys.ended()) return;
  }
  blank_box(screen);
  screen.write_at(2, 25, std::string(29, '\xcd'), kFormFrame);
}

platform::RunEnd setup_screen(terminal::Screen& screen, terminal::KeySource& keys, Settings* s,
                              SettingsFile* file) {
  terminal::CharReader chars(keys);
  screen.clear();
  screen.draw_frame(1, 1, 80, 25, kFormFrame, kTitle, " Setup ");
  for (;;) {
    for (const SettingsField& f : kSettingsFields) {
      screen.write_at(3, f.row, f.caption, kCaption);
      screen.write_at(kValueColumn, f.row,
                      pad_right(s->*f.value, static_cast<size_t>(f.maximum) + 1), kValue);
    }
    for (const SettingsField& f : kSettingsFields) {
      bool escaped = false;  // Esc keeps the old value; the form goes on
      terminal::edit_field(screen, keys,
                           {.column = kValueColumn, .row = f.row, .maximum = f.maximum}, "",
                           kFieldStyle, &escaped, &(s->*f.value));
      if (f.directory && !keys.ended()) check_directory(screen, chars, f, &(s->*f.value));
      if (keys.ended()) return terminal::run_end_for(keys.end());
    }
    screen.draw_frame(10, 15, 70, 17, kCaption, kTitle, "  Question ");
    bool yes = terminal::ask_yes_no(screen, keys, 12, 16,
                                    "Are setup correct for saving or not (Y/n) ? ", kText, 'Y');
    if (keys.ended()) return terminal::run_end_for(keys.end());
    blank_box(screen);
    if (yes) break;
  }
  return save_settings(*s, file);
}

}  // namespace veskar
