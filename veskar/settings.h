// The settings record, kept as record 0 of "VESKAR.CFG" in the current
// directory: seven texts of up to 255 characters (a length byte and 255
// character places each) and the log position where the next run resumes,
// 1796 bytes, little-endian.
#ifndef VESKAR_SETTINGS_H_
#define VESKAR_SETTINGS_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/file_lock.h"

namespace veskar {

constexpr size_t kSettingsRecordSize = 1796;
constexpr size_t kSettingsTextSize = 256;
constexpr char kSettingsFileName[] = "VESKAR.CFG";
// Why a settings file that holds no whole record cannot be read (error 100).
constexpr char kShortSettings[] = "shorter than one settings record (1796 bytes)";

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

// The files a run reads and writes, as DOS-style names made from the
// settings: the directories' texts joined to the names as they stand.
struct BoardFiles {
  std::string log;           // the Maximus log
  std::string user_file;     // User.BBS in the Maximus directory
  std::string callers_list;  // today's callers, NAME.BBS in the output directory
  std::string user_list;     // the user list, NAME.BBS there too
};
BoardFiles board_files(const Settings& s);

// Returns the settings a first run starts from.
Settings default_settings();
// Returns the record bytes for `s`; the places behind each text are zeros and
// a text longer than 255 characters is cut.
SettingsRecord pack_settings(const Settings& s);
// Returns the settings in `raw`; bytes behind each text's length are ignored.
Settings unpack_settings(const SettingsRecord& raw);
// Reads the settings of record 0 of a settings file's `bytes` into `s`;
// false, `s` unchanged, when they hold no whole record.
bool settings_in(std::string_view bytes, Settings* s);

// Returns what keeps `s` from making the run's file names, as "VESKAR.CFG:
// field NAME ..." (a control byte in a directory or file name, as a damaged
// record has, or an empty file name; an empty directory is the current
// one); empty when there is nothing. The user list's name counts only when
// `user_list`.
std::string settings_fault(const Settings& s, bool user_list);

// Returns the line that tells why a name made from the directory setting
// `field` ("maximus_dir", "output_dir") with the value `value` failed, when
// that value begins with a drive letter; empty otherwise.
std::string dos_directory_note(std::string_view value, const char* field);

// Returns "SHOWN: REASON" for the failure `failed` to write the file at the
// Linux path `path`, shown as `shown`; when its folder may not be written
// (no file there can be made or replaced), the line names that folder.
std::string write_failure(const std::string& path, std::string_view shown,
                          const platform::IoStatus& failed);

// How long a run waits for another run to let go of the settings file.
constexpr int kSettingsLockWaitMs = 5000;

// The settings file of a run. It is locked from its reading to the run's
// last save, so that two runs at once take turns and neither undoes what the
// other saved. Each save replaces it whole (platform/atomic_file.h): record 0
// new, the bytes behind it as they were read, its mode and, when root saves,
// its owner and group kept; the new file is locked before it takes the name.
// Failures come back as IoStatus: the DOS number and the system's reason.
class SettingsFile {
 public:
  // Locks the existing file `name` (waiting up to kSettingsLockWaitMs) and
  // reads it. Fails with 5 when the file may not be rewritten (read-only, a
  // directory, or no regular file: see the reason), with
  // Refused(kLockHeld) when another run kept it locked, and with the open's
  // failure otherwise (2 for a missing file).
  platform::IoStatus open(std::string_view name);
  // Starts the file `name` anew, empty, for a first run; nothing is written
  // before save(). Fails with 5 when it may not be created or replaced.
  platform::IoStatus create(std::string_view name);
  // Reads record 0 into `s`; 100 when the file holds no whole record, the
  // read's failure when it could not be read.
  platform::IoStatus load(Settings* s);
  // Writes `s` as record 0; the bytes behind it stay as they are.
  // REQUIRES: is_open().
  platform::IoStatus save(const Settings& s);
  // Forgets the bytes behind record 0, so that the next save writes a file
  // of exactly one record: a new file in the place of the old one.
  void drop_tail() {
    contents_.resize(contents_.size() < kSettingsRecordSize ? 0 : kSettingsRecordSize);
  }
  // Lets go of the file and its lock.
  void close();
  bool is_open() const { return open_; }
  // The Linux path of the file, once opened or created.
  const std::string& path() const { return path_; }

 private:
  std::string path_;      // the Linux path, links followed
  std::string contents_;  // the file as read or last saved
  platform::FileLock lock_;
  bool open_ = false;
  platform::IoStatus read_failure_;  // the failure of reading it, for load()
};

}  // namespace veskar

#endif  // VESKAR_SETTINGS_H_
