/*
 * Converts the settings to and from their fixed-size record and moves it through the file. Packing
 * and unpacking walk one ordered table of texts, so each text returns to the field it came from.
 */
#include "daily/settings.h"

#include <cstring>

#include "platform/coding.h"

namespace daily {
namespace {

// The texts in record order (not the order of the setup form).
std::array<std::string*, 7> texts_of(Settings& s) {
  // This order is the file layout: swapping two entries would load existing records into the wrong
  // fields.
  return {&s.sysop_name,    &s.board_name,        &s.maximus_dir,       &s.output_dir,
          &s.log_file_name, &s.callers_file_name, &s.userlist_file_name};
}

// 7 * 256 = 1792, which leaves the last 4 of the 1796 bytes for the offset.
constexpr size_t kLogOffsetAt = 7 * kSettingsTextSize;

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

SettingsRecord pack_settings(const Settings& s) {
  SettingsRecord raw{};
  // texts_of hands out mutable pointers, which a const Settings can't give.
  Settings copy = s;
  size_t at = 0;
  for (const std::string* text : texts_of(copy)) {
    // A 300-character text is cut to 255, the most its length byte can hold.
    size_t length = text->size() < kSettingsTextSize ? text->size() : kSettingsTextSize - 1;
    raw[at] = static_cast<unsigned char>(length);
    std::memcpy(raw.data() + at + 1, text->data(), length);
    at += kSettingsTextSize;
  }
  platform::encode_fixed32(raw.data() + kLogOffsetAt, static_cast<uint32_t>(s.log_offset));
  return raw;
}

Settings unpack_settings(const SettingsRecord& raw) {
  Settings s;
  size_t at = 0;
  for (std::string* text : texts_of(s)) {
    text->assign(reinterpret_cast<const char*>(raw.data() + at + 1), raw[at]);
    at += kSettingsTextSize;
  }
  s.log_offset = static_cast<int32_t>(platform::decode_fixed32(raw.data() + kLogOffsetAt));
  return s;
}

int SettingsFile::load(Settings* s) {
  SettingsRecord raw;
  if (int code = file_.seek(0).dos) return code;
  // A failed read returns before the assignment, so the caller's settings stay unchanged.
  if (int code = file_.read(raw.data()).dos) return code;
  *s = unpack_settings(raw);
  return 0;
}

int SettingsFile::save(const Settings& s) {
  SettingsRecord raw = pack_settings(s);
  if (int code = file_.seek(0).dos) return code;
  return file_.write(raw.data()).dos;
}

}  // namespace daily
