// The settings block: 261 bytes of initialised data inside the program file
// itself. Texts are a length byte followed by their characters (those beyond
// the length are ignored); numbers are signed 16-bit little-endian. Where
// each setting lives is in settings_table.h. Every run reads the block as
// stored in its own file; the install mode changes the copy in memory and
// writes it back (program_file.h).
#ifndef QUORVINE_SETTINGS_BLOCK_H_
#define QUORVINE_SETTINGS_BLOCK_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/coding.h"
#include "quorvine/settings_table.h"

namespace quorvine {

constexpr size_t kBlockSize = 261;

// Name of the ELF section that holds the stored block and nothing else.
constexpr const char* kBlockSection = "quorvine_settings";

struct SettingsBlock {
  std::array<unsigned char, kBlockSize> bytes{};

  // Returns the text of `setting`; a length byte above the capacity counts
  // as the capacity. REQUIRES: a text setting.
  std::string text(const Setting& setting) const;
  // Stores `value` cut to the capacity; the bytes behind it stay as they were.
  // REQUIRES: a text setting.
  constexpr void set_text(const Setting& setting, std::string_view value) {
    size_t len = std::min(value.size(), setting.capacity);
    bytes[setting.offset] = static_cast<unsigned char>(len);
    for (size_t i = 0; i < len; ++i) {
      bytes[setting.offset + 1 + i] = static_cast<unsigned char>(value[i]);
    }
  }
  // REQUIRES: a number setting (also for the two below).
  constexpr int16_t number(const Setting& setting) const {
    return static_cast<int16_t>(board::decode_fixed16(bytes.data() + setting.offset));
  }
  constexpr void set_number(const Setting& setting, int16_t value) {
    board::encode_fixed16(bytes.data() + setting.offset, static_cast<uint16_t>(value));
  }
  // Returns the low 8 bits of a colour number: the attribute byte written.
  unsigned char attribute(const Setting& setting) const { return bytes[setting.offset]; }
};

// Returns the block with the shipped defaults.
SettingsBlock default_settings_block();

// Returns the block as stored in this program's file, read byte by byte from
// the initialised data at every call.
SettingsBlock stored_settings_block();

}  // namespace quorvine

#endif  // QUORVINE_SETTINGS_BLOCK_H_
