// The settings record, kept as record 0 of "VESKAR.CFG" in the current
// directory: seven texts of up to 255 characters (a length byte and 255
// character places each) and the log position where the next run resumes,
// 1796 bytes, little-endian.
#ifndef DAILY_SETTINGS_H_
#define DAILY_SETTINGS_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/record_file.h"

namespace daily {

constexpr size_t kSettingsRecordSize = 1796;
constexpr size_t kSettingsTextSize = 256;
constexpr char kSettingsFileName[] = "VESKAR.CFG";

struct Settings {
  std::string sysop_name;
  std::string board_name;
  std::string maximus_dir;
  std::string output_dir;
  std::string log_file_name;
  std::string callers_file_name;
  std::string userlist_file_name;
  int32_t log_offset = 0;
};

using SettingsRecord = std::array<unsigned char, kSettingsRecordSize>;

// Returns the settings a first run starts from.
Settings default_settings();
// Returns the record bytes for `s`; the places behind each text are zeros and
// a text longer than 255 characters is cut.
SettingsRecord pack_settings(const Settings& s);
// Returns the settings in `raw`; bytes behind each text's length are ignored.
Settings unpack_settings(const SettingsRecord& raw);

// The open settings file. Failures come back as DOS error numbers.
class SettingsFile {
 public:
  SettingsFile() : file_(kSettingsRecordSize) {}

  // Opens `name` for reading and writing; 0 on success.
  int open(std::string_view name) {
    return file_.open(name, platform::RecordFile::Mode::kReadWrite).dos;
  }
  // Creates `name` anew (length 0); 0 on success.
  int create(std::string_view name) { return file_.create(name).dos; }
  // Reads record 0 into `s`; 100 when the file holds no whole record.
  int load(Settings* s);
  // Writes `s` as record 0; the bytes behind it stay as they are.
  int save(const Settings& s);
  int close() { return file_.close().dos; }
  bool is_open() const { return file_.is_open(); }

 private:
  platform::RecordFile file_;
};

}  // namespace daily

#endif  // DAILY_SETTINGS_H_
