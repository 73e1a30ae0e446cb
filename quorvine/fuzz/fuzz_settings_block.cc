// Fuzzes the settings block: from any 261 bytes the texts stay within their
// capacity, writing back what was read changes no byte but an oversized
// length, and the report built from the block holds 25 lines ended by CR LF
// (when its two texts hold no line end of their own).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "quorvine/fuzz/report_lines.h"
#include "quorvine/report.h"
#include "quorvine/settings_block.h"
#include "quorvine/user_table.h"

namespace {

const quorvine::Ranking& some_ranking() {
  static const quorvine::Ranking ranked = [] {
    static quorvine::UserTable table;
    quorvine::OpusUser user;
    user.name = "Rolf Stone";
    user.calls = 12;
    table.add_record(quorvine::opus_user_bytes(user), "");
    table.fill_to_ten();
    return quorvine::rank_users(&table);
  }();
  return ranked;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < quorvine::kBlockSize) return 0;
  quorvine::SettingsBlock block;
  std::copy(data, data + quorvine::kBlockSize, block.bytes.begin());

  quorvine::SettingsBlock rewritten = block;
  for (const quorvine::Setting& s : quorvine::kSettings) {
    if (s.kind == quorvine::SettingKind::kText) {
      std::string text = block.text(s);
      if (text.size() != std::min<size_t>(block.bytes[s.offset], s.capacity)) std::abort();
      rewritten.set_text(s, text);
      if (rewritten.bytes[s.offset] > s.capacity) std::abort();
    } else {
      rewritten.set_number(s, block.number(s));
      if (rewritten.attribute(s) != block.bytes[s.offset]) std::abort();
    }
  }
  for (size_t i = 0; i < quorvine::kBlockSize; ++i) {
    bool is_length = false;
    for (const quorvine::Setting& s : quorvine::kSettings) {
      is_length = is_length || (s.kind == quorvine::SettingKind::kText && s.offset == i);
    }
    if (!is_length && rewritten.bytes[i] != block.bytes[i]) std::abort();
  }

  std::string report = quorvine::report_text(block, some_ranking());
  std::string texts = block.text(quorvine::kBbsName) + block.text(quorvine::kAppendFile);
  if (texts.find_first_of("\r\n") == std::string::npos && !quorvine::fuzz::has_25_lines(report))
    std::abort();
  return 0;
}
