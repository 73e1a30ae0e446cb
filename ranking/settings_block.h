// The settings block: 261 bytes of initialised data inside the program file
// itself. Texts are a length byte followed by their characters (those beyond
// the length are ignored); numbers are signed 16-bit little-endian. Where
// each setting lives is in settings_table.h. Every run reads the block as
// stored in its own file; the install mode changes the copy in memory and
// writes it back (program_file.h).
#ifndef RANKING_SETTINGS_BLOCK_H_
#define RANKING_SETTINGS_BLOCK_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ranking/settings_table.h"

namespace ranking {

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
  void set_text(const Setting& setting, std::string_view value);
  // REQUIRES: a number setting (also for the two below).
  int16_t number(const Setting& setting) const;
  void set_number(const Setting& setting, int16_t value);
  // Returns the low 8 bits of a colour number: the attribute byte written.
  unsigned char attribute(const Setting& setting) const { return bytes[setting.offset]; }
};

// Returns the block with the shipped defaults.
SettingsBlock default_settings_block();

// Returns the block as stored in this program's file, read byte by byte from
// the initialised data at every call.
SettingsBlock stored_settings_block();

}  // namespace ranking

#endif  // RANKING_SETTINGS_BLOCK_H_
