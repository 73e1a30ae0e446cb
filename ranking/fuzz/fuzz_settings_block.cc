// Fuzzes the settings block: from any 261 bytes the texts stay within their
// capacity, writing back what was read changes no byte but an oversized
// length, and the report built from the block holds 25 lines ended by CR LF
// (when its two texts hold no line end of their own).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ranking/fuzz/report_lines.h"
#include "ranking/report.h"
#include "ranking/settings_block.h"
#include "ranking/user_table.h"

namespace {

const ranking::Ranking& some_ranking() {
  static const ranking::Ranking ranked = [] {
    static ranking::UserTable table;
    ranking::OpusUser user;
    user.name = "Rolf Stone";
    user.calls = 12;
    table.add_record(ranking::opus_user_bytes(user), "");
    table.fill_to_ten();
    return ranking::rank_users(&table);
  }();
  return ranked;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < ranking::kBlockSize) return 0;
  ranking::SettingsBlock block;
  std::copy(data, data + ranking::kBlockSize, block.bytes.begin());

  ranking::SettingsBlock rewritten = block;
  for (const ranking::Setting& s : ranking::kSettings) {
    if (s.kind == ranking::SettingKind::kText) {
      std::string text = block.text(s);
      if (text.size() != std::min<size_t>(block.bytes[s.offset], s.capacity)) std::abort();
      rewritten.set_text(s, text);
      if (rewritten.bytes[s.offset] > s.capacity) std::abort();
    } else {
      rewritten.set_number(s, block.number(s));
      if (rewritten.attribute(s) != block.bytes[s.offset]) std::abort();
    }
  }
  for (size_t i = 0; i < ranking::kBlockSize; ++i) {
    bool is_length = false;
    for (const ranking::Setting& s : ranking::kSettings) {
      is_length = is_length || (s.kind == ranking::SettingKind::kText && s.offset == i);
    }
    if (!is_length && rewritten.bytes[i] != block.bytes[i]) std::abort();
  }

  std::string report = ranking::report_text(block, some_ranking());
  std::string texts = block.text(ranking::kBbsName) + block.text(ranking::kAppendFile);
  if (texts.find_first_of("\r\n") == std::string::npos && !ranking::fuzz::has_25_lines(report))
    std::abort();
  return 0;
}
