// Fuzzes the settings record: any 1796 bytes unpack to texts of at most 255
// characters, and packing them again gives the same record once the bytes
// behind each text's length (which the record ignores) are cleared.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "veskar/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < veskar::kSettingsRecordSize) return 0;
  veskar::SettingsRecord raw;
  std::copy(data, data + veskar::kSettingsRecordSize, raw.begin());
  veskar::Settings s = veskar::unpack_settings(raw);
  veskar::SettingsRecord packed = veskar::pack_settings(s);

  veskar::SettingsRecord expected = raw;
  for (size_t at = 0; at < 7 * veskar::kSettingsTextSize; at += veskar::kSettingsTextSize) {
    std::fill(expected.begin() + static_cast<std::ptrdiff_t>(at + 1 + raw[at]),
              expected.begin() + static_cast<std::ptrdiff_t>(at + veskar::kSettingsTextSize), 0);
  }
  if (packed != expected) std::abort();
  if (veskar::unpack_settings(packed).log_offset != s.log_offset) std::abort();
  return 0;
}
