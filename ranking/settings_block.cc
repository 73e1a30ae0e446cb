/*
 * Keeps the settings as one flat array of bytes and gives typed access to it. make_defaults fills
 * both the constant defaults and the stored block, so the two are built equal. Callers get a
 * SettingsBlock copy, and changing it touches neither source. The place of each setting comes from
 * the settings table, whose layout is checked when compiling.
 */
#include "ranking/settings_block.h"

#include <algorithm>

#include "platform/coding.h"

namespace ranking {
namespace {

struct RawBlock {
  unsigned char bytes[kBlockSize];
};

// Returns true when the settings fill the block exactly, each in its own bytes.
constexpr bool settings_tile_the_block() {
  bool used[kBlockSize] = {};
  size_t total = 0;
  for (const Setting& s : kSettings) {
    // A text takes its length byte plus its capacity, a number 2 bytes. Four texts of 51 bytes,
    // one of 37 and ten numbers give 204 + 37 + 20 = 261.
    size_t size = s.kind == SettingKind::kText ? 1 + s.capacity : 2;
    if ((s.kind == SettingKind::kText) == (s.capacity == 0)) return false;
    // Must come before the loop, which would otherwise index past the end of `used`.
    if (s.offset + size > kBlockSize) return false;
    for (size_t i = s.offset; i < s.offset + size; ++i) {
      if (used[i]) return false;
      used[i] = true;
    }
    total += size;
  }
  return total == kBlockSize;
}
static_assert(settings_tile_the_block());

// REQUIRES: `v` fits the capacity. Nothing cuts it here, unlike in set_text, and a longer one
// would run into the next setting.
constexpr void put_text(RawBlock* b, const Setting& s, std::string_view v) {
  b->bytes[s.offset] = static_cast<unsigned char>(v.size());
  for (size_t i = 0; i < v.size(); ++i)
    b->bytes[s.offset + 1 + i] = static_cast<unsigned char>(v[i]);
}

constexpr void put_number(RawBlock* b, const Setting& s, int16_t v) {
  platform::encode_fixed16(b->bytes + s.offset, static_cast<uint16_t>(v));
}

constexpr RawBlock make_defaults() {
  RawBlock b{};
  put_text(&b, kBbsName, "Vardeloon Opus");
  put_text(&b, kAppendFile, "D:\\OPUS\\MISC\\EDTORIAL.BBS");
  put_text(&b, kUserFile, "D:\\OPUS\\USER.DAT");
  put_text(&b, kOutputFile, "D:\\OPUS\\MISC\\TOP10.BBS");
  put_text(&b, kExcludedUser, "Kelbo Urvind");
  put_number(&b, kColourHeader, 15);
  put_number(&b, kColourUnderline, 12);
  put_number(&b, kColourBox, 3);
  put_number(&b, kColourTitles, 27);
  put_number(&b, kColourTopCaller, 10);
  put_number(&b, kColourTopUploader, 10);
  put_number(&b, kColourTopDownloader, 12);
  put_number(&b, kColourOthers, 7);
  put_number(&b, kColourTotals, 9);
  put_number(&b, kColourFinalPrompt, 14);
  return b;
}

constexpr RawBlock kDefaults = make_defaults();

}  // namespace
}  // namespace ranking

// The stored block: alone in a section of its own so that the program file
// can be patched at an exact offset; volatile so that no value is folded into
// code, `used` so that it is never dropped.
__attribute__((section("quorvine_settings"),
               used)) static constinit volatile ranking::RawBlock quorvine_stored_block =
    ranking::make_defaults();

namespace ranking {

std::string SettingsBlock::text(const Setting& setting) const {
  // A length byte of 200 in a text of capacity 36 yields 36 characters, so the bytes of the next
  // setting are not read as text.
  size_t len = std::min<size_t>(bytes[setting.offset], setting.capacity);
  const char* start = reinterpret_cast<const char*>(bytes.data() + setting.offset + 1);
  return std::string(start, len);
}

void SettingsBlock::set_text(const Setting& setting, std::string_view value) {
  size_t len = std::min(value.size(), setting.capacity);
  bytes[setting.offset] = static_cast<unsigned char>(len);
  std::copy_n(value.begin(), len, bytes.begin() + static_cast<std::ptrdiff_t>(setting.offset + 1));
}

// The cast brings the sign back: the bytes FF FF decode to 65535 and are returned as -1.
int16_t SettingsBlock::number(const Setting& setting) const {
  return static_cast<int16_t>(platform::decode_fixed16(bytes.data() + setting.offset));
}

void SettingsBlock::set_number(const Setting& setting, int16_t value) {
  platform::encode_fixed16(bytes.data() + setting.offset, static_cast<uint16_t>(value));
}

SettingsBlock default_settings_block() {
  SettingsBlock block;
  std::copy_n(kDefaults.bytes, kBlockSize, block.bytes.begin());
  return block;
}

SettingsBlock stored_settings_block() {
  SettingsBlock block;
  // Copied by index so that each byte is read through the volatile object; a patched program file
  // thus shows its own values here.
  for (size_t i = 0; i < kBlockSize; ++i) block.bytes[i] = quorvine_stored_block.bytes[i];
  return block;
}

}  // namespace ranking
