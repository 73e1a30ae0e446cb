/*
 * Writes the settings through an open or newly created file, handing a nonzero code to
 * runtime_error with the step's name.
 */
#include "daily/setup_screen.h"

#include "daily/runtime_error.h"

namespace daily {

void save_settings(const Settings& s, SettingsFile* file) {
  if (!file->is_open()) {
    if (int code = file->create(kSettingsFileName)) runtime_error(code, "create_settings");
  }
  if (int code = file->save(s)) runtime_error(code, "save_settings");
}

void setup_screen(Settings* s, SettingsFile* file) { save_settings(*s, file); }

}  // namespace daily
