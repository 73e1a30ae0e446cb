// The full-screen form on which the sysop sets the seven texts of the
// settings. It edits them in memory, adds a missing separator to the two
// directories and warns when one does not exist, then asks whether to save;
// it returns after the settings were saved, or when the keys end (the run
// then ends as run_end_for says, nothing saved).
#ifndef VESKAR_SETUP_SCREEN_H_
#define VESKAR_SETUP_SCREEN_H_

#include <string>
#include <string_view>

#include "platform/run_end.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"
#include "veskar/settings.h"

namespace veskar {

// Writes `s` as record 0 of the settings file, creating the file first when
// it is not open yet (the first run). Returns a run-time error on failure.
platform::RunEnd save_settings(const Settings& s, SettingsFile* file);

// Returns `text` without its last character; an empty text stays empty.
std::string without_last_char(std::string_view text);
// Returns 0 when the DOS-style `dir` names an existing directory (an empty
// name is the current one), else its DOS error number. The current
// directory is never changed.
int test_directory(std::string_view dir);

// Shows `message` in the warning box until the user presses Enter (or the
// keys end).
void show_warning(terminal::Screen& screen, terminal::CharReader& keys, std::string_view message);

// Runs the form on `screen` with keys from `keys` over the texts of `s`,
// then saves `s` to `file` and returns how the save went, or how the run
// ends when the keys end first. log_offset is not shown and keeps its value.
platform::RunEnd setup_screen(terminal::Screen& screen, terminal::KeySource& keys, Settings* s,
                              SettingsFile* file);

}  // namespace veskar

#endif  // VESKAR_SETUP_SCREEN_H_
