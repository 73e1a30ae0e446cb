#include "ranking/settings_block.h"

#include <algorithm>

namespace ranking {
namespace {

struct RawBlock {
  unsigned char bytes[kBlockSize];
};

constexpr void put_text(RawBlock* b, TextField f, std::string_view v) {
  b->bytes[f.offset] = static_cast<unsigned char>(v.size());
  for (size_t i = 0; i < v.size(); ++i)
    b->bytes[f.offset + 1 + i] = static_cast<unsigned char>(v[i]);
}

constexpr void put_number(RawBlock* b, size_t offset, int16_t v) {
  uint16_t u = static_cast<uint16_t>(v);
  b->bytes[offset] = static_cast<unsigned char>(u & 0xFF);
  b->bytes[offset + 1] = static_cast<unsigned char>(u >> 8);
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

std::string SettingsBlock::text(TextField field) const {
  size_t len = std::min<size_t>(bytes[field.offset], field.capacity);
  const char* start = reinterpret_cast<const char*>(bytes.data() + field.offset + 1);
  return std::string(start, len);
}

void SettingsBlock::set_text(TextField field, std::string_view value) {
  size_t len = std::min(value.size(), field.capacity);
  bytes[field.offset] = static_cast<unsigned char>(len);
  std::copy_n(value.begin(), len, bytes.begin() + static_cast<std::ptrdiff_t>(field.offset + 1));
}

int16_t SettingsBlock::number(size_t offset) const {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8)));
}

void SettingsBlock::set_number(size_t offset, int16_t value) {
  uint16_t u = static_cast<uint16_t>(value);
  bytes[offset] = static_cast<unsigned char>(u & 0xFF);
  bytes[offset + 1] = static_cast<unsigned char>(u >> 8);
}

SettingsBlock default_settings_block() {
  SettingsBlock block;
  std::copy_n(kDefaults.bytes, kBlockSize, block.bytes.begin());
  return block;
}

SettingsBlock stored_settings_block() {
  SettingsBlock block;
  for (size_t i = 0; i < kBlockSize; ++i) block.bytes[i] = quorvine_stored_block.bytes[i];
  return block;
}

}  // namespace ranking
