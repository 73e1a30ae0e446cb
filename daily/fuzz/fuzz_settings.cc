// Fuzzes the settings record: any 1796 bytes unpack to texts of at most 255
// characters, and packing them again gives the same record once the bytes
// behind each text's length (which the record ignores) are cleared.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "daily/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < daily::kSettingsRecordSize) return 0;
  daily::SettingsRecord raw;
  std::copy(data, data + daily::kSettingsRecordSize, raw.begin());
  daily::Settings s = daily::unpack_settings(raw);
  daily::SettingsRecord packed = daily::pack_settings(s);

  daily::SettingsRecord expected = raw;
  for (size_t at = 0; at < 7 * daily::kSettingsTextSize; at += daily::kSettingsTextSize) {
    std::fill(expected.begin() + static_cast<std::ptrdiff_t>(at + 1 + raw[at]),
              expected.begin() + static_cast<std::ptrdiff_t>(at + daily::kSettingsTextSize), 0);
  }
  if (packed != expected) std::abort();
  if (daily::unpack_settings(packed).log_offset != s.log_offset) std::abort();
  return 0;
}
