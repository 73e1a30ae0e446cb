// The seven texts of the settings as the setup form shows and takes them, in
// screen order: the row, the caption, the field of Settings, the longest value
// the form takes, and whether it is a directory (which gets a backslash).
// The form and the veskar-settings tool read the one table, so the tool takes
// what the form takes, under the names of settings.h.
#ifndef DAILY_SETTINGS_FIELDS_H_
#define DAILY_SETTINGS_FIELDS_H_

#include <string>

#include "daily/settings.h"

namespace daily {

struct SettingsField {
  const char* name;  // as in Settings: the tool's FIELD
  std::string Settings::*value;
  int row;
  const char* caption;
  int maximum;
  bool directory;
};

inline constexpr SettingsField kSettingsFields[] = {
    {"sysop_name", &Settings::sysop_name, 3, "Your name                 : ", 35, false},
    {"board_name", &Settings::board_name, 4, "Your BBS name             : ", 45, false},
    {"maximus_dir", &Settings::maximus_dir, 5, "Maximus system directory  : ", 40, true},
    {"log_file_name", &Settings::log_file_name, 6, "Maximus LOG file name     : ", 12, false},
    {"output_dir", &Settings::output_dir, 7, "Output file directory     : ", 40, true},
    {"callers_file_name", &Settings::callers_file_name, 8, "Callers output file       : ", 8,
     false},
    {"userlist_file_name", &Settings::userlist_file_name, 9, "Userlist output file      : ", 8,
     false},
};

// The name of the one number of the record, which the form does not show.
inline constexpr char kLogOffsetName[] = "log_offset";

}  // namespace daily

#endif  // DAILY_SETTINGS_FIELDS_H_
