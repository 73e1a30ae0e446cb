#include "quorvine/settings_block.h"

#include <algorithm>

namespace quorvine {
namespace {

struct RawBlock {
  unsigned char bytes[kBlockSize];
};

// Returns true when the settings fill the block exactly, each in its own bytes.
constexpr bool settings_tile_the_block() {
  bool used[kBlockSize] = {};
  size_t total = 0;
  for (const Setting& s : kSettings) {
    size_t size = s.kind == SettingKind::kText ? 1 + s.capacity : 2;
    if ((s.kind == SettingKind::kText) == (s.capacity == 0)) return false;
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

constexpr SettingsBlock make_default_block() {
  SettingsBlock b;
  b.set_text(kBbsName, "Vardeloon Opus");
  b.set_text(kAppendFile, "D:\\OPUS\\MISC\\EDTORIAL.BBS");
  b.set_text(kUserFile, "D:\\OPUS\\USER.DAT");
  b.set_text(kOutputFile, "D:\\OPUS\\MISC\\TOP10.BBS");
  b.set_text(kExcludedUser, "Kelbo Urvind");
  b.set_number(kColourHeader, 15);
  b.set_number(kColourUnderline, 12);
  b.set_number(kColourBox, 3);
  b.set_number(kColourTitles, 27);
  b.set_number(kColourTopCaller, 10);
  b.set_number(kColourTopUploader, 10);
  b.set_number(kColourTopDownloader, 12);
  b.set_number(kColourOthers, 7);
  b.set_number(kColourTotals, 9);
  b.set_number(kColourFinalPrompt, 14);
  return b;
}

constexpr SettingsBlock kDefaultBlock = make_default_block();

constexpr RawBlock make_defaults() {
  RawBlock b{};
  for (size_t i = 0; i < kBlockSize; ++i) b.bytes[i] = kDefaultBlock.bytes[i];
  return b;
}

}  // namespace
}  // namespace quorvine

// The stored block: alone in a section of its own so that the program file
// can be patched at an exact offset; volatile so that no value is folded into
// code, `used` so that it is never dropped.
__attribute__((section("quorvine_settings"),
               used)) static constinit volatile quorvine::RawBlock quorvine_stored_block =
    quorvine::make_defaults();

namespace quorvine {

std::string SettingsBlock::text(const Setting& setting) const {
  size_t len = std::min<size_t>(bytes[setting.offset], setting.capacity);
  const char* start = reinterpret_cast<const char*>(bytes.data() + setting.offset + 1);
  return std::string(start, len);
}

SettingsBlock default_settings_block() { return kDefaultBlock; }

SettingsBlock stored_settings_block() {
  SettingsBlock block;
  for (size_t i = 0; i < kBlockSize; ++i) block.bytes[i] = quorvine_stored_block.bytes[i];
  return block;
}

}  // namespace quorvine
