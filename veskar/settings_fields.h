// The seven texts of the settings, described once, in screen order: the
// field of Settings, its place among the record's texts (not the form's
// order), and how the setup form shows and takes it: the row, the caption,
// the longest value it takes, and whether it is a directory (which gets a
// separator). The record codec, the form and the veskar-settings tool read
// the one table, so the tool takes what the form takes, under the names of
// settings.h.
#ifndef VESKAR_SETTINGS_FIELDS_H_
#define VESKAR_SETTINGS_FIELDS_H_

#include <string>

#include "veskar/settings.h"

namespace veskar {

struct SettingsField {
  const char* name;  // as in Settings: the tool's FIELD
  std::string Settings::*value;
  size_t slot;  // the text's place in the record, from 0
  int row;
  const char* caption;
  int maximum;
  bool directory;
};

inline constexpr SettingsField kSettingsFields[] = {
    {"sysop_name", &Settings::sysop_name, 0, 3, "Your name                 : ", 35, false},
    {"board_name", &Settings::board_name, 1, 4, "Your BBS name             : ", 45, false},
    {"maximus_dir", &Settings::maximus_dir, 2, 5, "Maximus system directory  : ", 40, true},
    {"log_file_name", &Settings::log_file_name, 4, 6, "Maximus LOG file name     : ", 12, false},
    {"output_dir", &Settings::output_dir, 3, 7, "Output file directory     : ", 40, true},
    {"callers_file_name", &Settings::callers_file_name, 5, 8, "Callers output file       : ", 8,
     false},
    {"userlist_file_name", &Settings::userlist_file_name, 6, 9, "Userlist output file      : ", 8,
     false},
};

// The name of the one number of the record, which the form does not show.
inline constexpr char kLogOffsetName[] = "log_offset";

}  // namespace veskar

#endif  // VESKAR_SETTINGS_FIELDS_H_
