// The settings block: 261 bytes of initialised data inside the program file
// itself. Texts are a length byte followed by their characters (those beyond
// the length are ignored); numbers are signed 16-bit little-endian. Every run
// reads the block as stored in its own file; the install mode changes the
// copy in memory and writes it back (program_file.h).
#ifndef RANKING_SETTINGS_BLOCK_H_
#define RANKING_SETTINGS_BLOCK_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ranking {

constexpr size_t kBlockSize = 261;

// Name of the ELF section that holds the stored block and nothing else.
constexpr const char* kBlockSection = "quorvine_settings";

struct TextField {
  size_t offset;
  size_t capacity;
};

constexpr TextField kBbsName{0, 50};
constexpr TextField kAppendFile{51, 50};
constexpr TextField kUserFile{102, 50};
constexpr TextField kOutputFile{153, 50};
constexpr TextField kExcludedUser{204, 36};

// Offsets of the sixteen-bit colour numbers (PC text attributes).
constexpr size_t kColourHeader = 241;
constexpr size_t kColourUnderline = 243;
constexpr size_t kColourBox = 245;
constexpr size_t kColourTitles = 247;
constexpr size_t kColourTopCaller = 249;
constexpr size_t kColourTopUploader = 251;
constexpr size_t kColourTopDownloader = 253;
constexpr size_t kColourOthers = 255;
constexpr size_t kColourTotals = 257;
constexpr size_t kColourFinalPrompt = 259;

struct SettingsBlock {
  std::array<unsigned char, kBlockSize> bytes{};

  // Returns the text of `field`; a length byte above the capacity counts as
  // the capacity.
  std::string text(TextField field) const;
  // Stores `value` cut to the capacity; the bytes behind it stay as they were.
  void set_text(TextField field, std::string_view value);
  int16_t number(size_t offset) const;
  void set_number(size_t offset, int16_t value);
  // Returns the low 8 bits of a colour number: the attribute byte written.
  unsigned char attribute(size_t offset) const { return bytes[offset]; }
};

// Returns the block with the shipped defaults.
SettingsBlock default_settings_block();

// Returns the block as stored in this program's file, read byte by byte from
// the initialised data at every call.
SettingsBlock stored_settings_block();

}  // namespace ranking

#endif  // RANKING_SETTINGS_BLOCK_H_
