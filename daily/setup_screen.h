// The full-screen form on which the sysop sets the seven texts of the
// settings; it returns only after the settings were saved.
#ifndef DAILY_SETUP_SCREEN_H_
#define DAILY_SETUP_SCREEN_H_

#include "daily/settings.h"

namespace daily {

// Writes `s` as record 0 of the settings file, creating the file first when
// it is not open yet (the first run). A failure ends the run with the
// run-time error report.
void save_settings(const Settings& s, SettingsFile* file);

// Edits the texts of `s` on the screen, then saves them to `file`.
void setup_screen(Settings* s, SettingsFile* file);

}  // namespace daily

#endif  // DAILY_SETUP_SCREEN_H_
