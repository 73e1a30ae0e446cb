// The fifteen settings of quorvine, described once: where each lives in the
// 261-byte settings block, what kind of value it is, and how the install
// form and the set-quorvine-block tool show and take it. The rows stand in
// the order of the install form, which numbers them 1 to 15.
#ifndef QUORVINE_SETTINGS_TABLE_H_
#define QUORVINE_SETTINGS_TABLE_H_

#include <cstddef>

namespace quorvine {

enum class SettingKind {
  kText,    // a length byte, then `capacity` characters
  kNumber,  // signed 16-bit little-endian
};

struct Setting {
  const char* name;  // the tool's name of the setting
  SettingKind kind;
  size_t offset;    // in the block
  size_t capacity;  // characters of a text; 0 for a number
  // The install form: the row, where the value and the label stand, the
  // positions of the input field, and whether a typed text is upper-cased.
  int row;
  int column;
  int label_column;
  size_t input_width;
  bool upper;
  const char* section;  // in yellow before the label; may be empty
  const char* label;    // in light cyan
  const char* caption;  // 34 characters, on the status line while selected
};

constexpr int kSettingCount = 15;

inline constexpr Setting kSettings[kSettingCount] = {
    {"bbs_name", SettingKind::kText, 0, 50, 10, 31, 2, 45, false,
     "  BBS Details:", "    BBS Name:", "BBS name to use at top of report  "},
    {"excluded_user", SettingKind::kText, 204, 36, 11, 31, 2, 36, false, "",
     "           User to exclude:", "User to exclude from report       "},
    {"append_file", SettingKind::kText, 51, 50, 13, 31, 2, 45, true,
     "  Disk:", "        Append file:", "File to show at end of report     "},
    {"user_file", SettingKind::kText, 102, 50, 14, 31, 2, 45, true, "",
     "     Location of USERS.DAT:", "Path to Opus-CBCS 1.10 user list  "},
    {"output_file", SettingKind::kText, 153, 50, 15, 31, 2, 45, true, "",
     "     Output oANSI filename:", "Output filename of report         "},
    {"colour_header", SettingKind::kNumber, 241, 0, 17, 31, 2, 3, false,
     "  Colours:", "           Header:", "Colour of header                  "},
    {"colour_underline", SettingKind::kNumber, 243, 0, 18, 31, 2, 3, false, "",
     "           Header underline:", "Colour of header underline        "},
    {"colour_box", SettingKind::kNumber, 245, 0, 19, 31, 2, 3, false, "",
     "                Box outline:", "Colour of box outline characters  "},
    {"colour_titles", SettingKind::kNumber, 247, 0, 20, 31, 2, 3, false, "",
     "            Title of fields:", "Colour of titles of fields        "},
    {"colour_top_caller", SettingKind::kNumber, 249, 0, 21, 31, 2, 3, false, "",
     "                 Top caller:", "Colour of top caller              "},
    {"colour_top_uploader", SettingKind::kNumber, 251, 0, 17, 73, 44, 3, false, "",
     "               Top uploader:", "Colour of top uploader            "},
    {"colour_top_downloader", SettingKind::kNumber, 253, 0, 18, 73, 44, 3, false, "",
     "             Top downloader:", "Colour of top downloader          "},
    {"colour_others", SettingKind::kNumber, 255, 0, 19, 73, 44, 3, false, "",
     "         All other quorvine:", "Colour of all other quorvine      "},
    {"colour_totals", SettingKind::kNumber, 257, 0, 20, 73, 44, 3, false, "",
     "Total calls/d.loads/u.loads:", "Colour of totals                  "},
    {"colour_final_prompt", SettingKind::kNumber, 259, 0, 21, 73, 44, 3, false, "",
     "    Press ENTER to continue:", "Colour of final prompt            "},
};

// The settings the code reads one by one.
inline constexpr const Setting& kBbsName = kSettings[0];
inline constexpr const Setting& kExcludedUser = kSettings[1];
inline constexpr const Setting& kAppendFile = kSettings[2];
inline constexpr const Setting& kUserFile = kSettings[3];
inline constexpr const Setting& kOutputFile = kSettings[4];
// The colours: PC text attributes.
inline constexpr const Setting& kColourHeader = kSettings[5];
inline constexpr const Setting& kColourUnderline = kSettings[6];
inline constexpr const Setting& kColourBox = kSettings[7];
inline constexpr const Setting& kColourTitles = kSettings[8];
inline constexpr const Setting& kColourTopCaller = kSettings[9];
inline constexpr const Setting& kColourTopUploader = kSettings[10];
inline constexpr const Setting& kColourTopDownloader = kSettings[11];
inline constexpr const Setting& kColourOthers = kSettings[12];
inline constexpr const Setting& kColourTotals = kSettings[13];
inline constexpr const Setting& kColourFinalPrompt = kSettings[14];

}  // namespace quorvine

#endif  // QUORVINE_SETTINGS_TABLE_H_
