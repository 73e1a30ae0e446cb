#include "veskar/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>

#include "board/coding.h"
#include "platform/atomic_file.h"
#include "platform/display_file.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "veskar/settings_fields.h"

namespace veskar {
namespace {

// The record's texts stand before the log position.
constexpr size_t kSettingsTexts = 7;

// Returns true when the texts of the table take each place of the record once.
constexpr bool texts_fill_the_record() {
  bool taken[kSettingsTexts] = {};
  for (const SettingsField& f : kSettingsFields) {
    if (f.slot >= kSettingsTexts || taken[f.slot]) return false;
    taken[f.slot] = true;
  }
  return std::size(kSettingsFields) == kSettingsTexts;
}
static_assert(texts_fill_the_record());

constexpr size_t kLogOffsetAt = kSettingsTexts * kSettingsTextSize;

// The most characters of a damaged text that a message shows.
constexpr size_t kShownMax = 60;

// Returns true for the texts that make the run's file names: the two
// directories and the three names. (The two names the lists show may hold
// any byte.)
bool names_a_file(const SettingsField& f) {
  return f.value != &Settings::sysop_name && f.value != &Settings::board_name;
}

// Refuses what the settings may not be saved over, as DOS refused it: a
// directory, a device or FIFO, a read-only file or one the user may not write.
platform::IoStatus refuse_rewrite(const std::string& path, const platform::FileInfo& info) {
  if (platform::IoStatus refused = platform::check_replaceable(info); !refused.ok()) return refused;
  if (!platform::may_write(path))
    return platform::IoStatus::FromErrno(EACCES, platform::IoKind::kOpen);
  return platform::IoStatus::Ok();
}

}  // namespace

Settings default_settings() {
  Settings s;
  s.sysop_name = "Kelbo Urvind";
  s.board_name = "Vardeloon System";
  s.maximus_dir = "D:\\Max\\";
  s.output_dir = "D:\\Max\\Misc\\";
  s.log_file_name = "MAX.LOG";
  s.callers_file_name = "TODAY";
  s.userlist_file_name = "USERLIST";
  s.log_offset = 0;
  return s;
}

BoardFiles board_files(const Settings& s) {
  return {s.maximus_dir + s.log_file_name, s.maximus_dir + "User.BBS",
          s.output_dir + s.callers_file_name + ".BBS",
          s.output_dir + s.userlist_file_name + ".BBS"};
}

SettingsRecord pack_settings(const Settings& s) {
  SettingsRecord raw{};
  for (const SettingsField& f : kSettingsFields) {
    const std::string& text = s.*f.value;
    size_t at = f.slot * kSettingsTextSize;
    size_t length = std::min(text.size(), kSettingsTextSize - 1);
    raw[at] = static_cast<unsigned char>(length);
    std::memcpy(raw.data() + at + 1, text.data(), length);
  }
  board::encode_fixed32(raw.data() + kLogOffsetAt, static_cast<uint32_t>(s.log_offset));
  return raw;
}

Settings unpack_settings(const SettingsRecord& raw) {
  Settings s;
  for (const SettingsField& f : kSettingsFields) {
    size_t at = f.slot * kSettingsTextSize;
    (s.*f.value).assign(reinterpret_cast<const char*>(raw.data() + at + 1), raw[at]);
  }
  s.log_offset = static_cast<int32_t>(board::decode_fixed32(raw.data() + kLogOffsetAt));
  return s;
}

bool settings_in(std::string_view bytes, Settings* s) {
  if (bytes.size() < kSettingsRecordSize) return false;
  SettingsRecord raw;
  std::memcpy(raw.data(), bytes.data(), raw.size());
  *s = unpack_settings(raw);
  return true;
}

std::string settings_fault(const Settings& s, bool user_list) {
  const std::string in = std::string(kSettingsFileName) + ": field ";
  for (const SettingsField& f : kSettingsFields) {
    if (!names_a_file(f)) continue;
    const std::string& text = s.*f.value;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte < 32 || byte == 127) {
        // The text is shown cut, by the rule for unsafe bytes of the line's writer.
        std::string shown = text.size() > kShownMax ? text.substr(0, kShownMax) + "..." : text;
        return in + f.name + " holds the control byte " + std::to_string(byte) + " at place " +
               std::to_string(i + 1) + " (" + shown + "); set it with veskar-settings";
      }
    }
    bool needed = f.value != &Settings::userlist_file_name || user_list;
    if (needed && !f.directory && text.empty()) {
      return in + f.name + " is empty; set it with veskar-settings";
    }
  }
  return "";
}

std::string dos_directory_note(std::string_view value, const char* field) {
  return platform::dos_path_note(value, field, "veskar-settings");
}

std::string write_failure(const std::string& path, std::string_view shown,
                          const platform::IoStatus& failed) {
  std::string folder =
      failed.dos == platform::kDosAccessDenied ? platform::unwritable_folder(path) : "";
  if (folder.empty()) return std::string(shown) + ": " + failed.text();
  std::string name = path.substr(platform::directory_of(path).size());
  return folder + ": " + failed.text() + ": no file can be written in this folder, and " + name +
         " is written anew there";
}

platform::IoStatus SettingsFile::open(std::string_view name) {
  close();
  path_ = platform::follow_links(platform::resolve_dos_path(name));
  if (platform::IoStatus locked = lock_.acquire(path_, kSettingsLockWaitMs); !locked.ok()) {
    return locked;
  }
  // Locked: the name now leads to the file that no other run replaces.
  platform::FileInfo info;
  platform::IoStatus status = platform::file_info(path_, &info);
  if (status.ok()) status = refuse_rewrite(path_, info);
  if (!status.ok()) {
    close();
    return status;
  }
  // A read that fails is load()'s failure, as it was when the file was read by record.
  read_failure_ = platform::read_whole_file(path_, &contents_);
  open_ = true;
  return platform::IoStatus::Ok();
}

platform::IoStatus SettingsFile::create(std::string_view name) {
  close();
  path_ = platform::follow_links(platform::resolve_dos_path(name));
  platform::FileInfo info;
  platform::IoStatus status = platform::file_info(path_, &info);
  if (status.ok()) {
    status = refuse_rewrite(path_, info);
  } else if (status.dos == platform::kDosFileNotFound) {
    status = platform::IoStatus::Ok();
  }
  std::string dir = platform::directory_of(path_);
  if (status.ok() && !platform::may_write(dir.empty() ? "." : dir)) {
    status = platform::IoStatus::FromErrno(EACCES, platform::IoKind::kOpen);
  }
  if (!status.ok()) return status;
  open_ = true;
  return status;
}

platform::IoStatus SettingsFile::load(Settings* s) {
  if (!read_failure_.ok()) return read_failure_;
  if (!settings_in(contents_, s)) {
    return platform::IoStatus{platform::kDosReadFault, 0, kShortSettings};
  }
  return platform::IoStatus::Ok();
}

platform::IoStatus SettingsFile::save(const Settings& s) {
  SettingsRecord raw = pack_settings(s);
  std::string bytes(reinterpret_cast<const char*>(raw.data()), raw.size());
  if (contents_.size() > bytes.size()) bytes.append(contents_, bytes.size());
  platform::KeptAttributes kept;
  if (platform::IoStatus kept_ok = platform::attributes_to_keep(path_, &kept); !kept_ok.ok()) {
    return kept_ok;
  }
  platform::AtomicFile file;
  if (platform::IoStatus started = file.start(path_, kept); !started.ok()) return started;
  // Locked before it has a name: a run that opens it finds it taken.
  platform::FileLock next;
  if (platform::IoStatus locked = next.adopt(file.descriptor()); !locked.ok()) return locked;
  file.write(bytes);
  if (platform::IoStatus committed = file.commit(); !committed.ok()) return committed;
  lock_ = std::move(next);
  contents_ = std::move(bytes);
  return platform::IoStatus::Ok();
}

void SettingsFile::close() {
  lock_.release();
  contents_.clear();
  read_failure_ = platform::IoStatus::Ok();
  open_ = false;
}

}  // namespace veskar
