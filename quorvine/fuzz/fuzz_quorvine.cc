// Fuzzes the ranking of arbitrary user records: every category comes out
// sorted with its names carried along, every ranking line is 23 characters,
// and the report holds its 25 lines.
//
// Input: byte 0 picks the excluded user (the name of that record, if there
// is one); the rest is the user file, whole 1024-byte records only.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "quorvine/fuzz/report_lines.h"
#include "quorvine/report.h"
#include "quorvine/settings_block.h"
#include "quorvine/user_table.h"

namespace {

// Checks that entries 1..count of `values` are `original` reordered by the
// table's rank index, in ascending order.
void check_sorted(const quorvine::UserTable& table, const std::vector<int32_t>& values,
                  const std::vector<int32_t>& original) {
  std::vector<bool> seen(static_cast<size_t>(table.count) + 1);
  for (int i = 1; i <= table.count; ++i) {
    int32_t entry = table.rank_index[static_cast<size_t>(i)];
    if (entry < 1 || entry > table.count || seen[static_cast<size_t>(entry)]) std::abort();
    seen[static_cast<size_t>(entry)] = true;
    if (values[static_cast<size_t>(i)] != original[static_cast<size_t>(entry)]) std::abort();
    if (i > 1 && values[static_cast<size_t>(i - 1)] > values[static_cast<size_t>(i)]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t records = file.size() / quorvine::kRecordSize;
  std::string excluded;
  if (data[0] < records) {
    excluded = quorvine::make_display_name(file.substr(data[0] * quorvine::kRecordSize));
  }

  // One table for every input, emptied as a fresh one would be: its arrays
  // span the full capacity, too costly to set up at every run.
  static quorvine::UserTable table;
  table.count = 0;
  table.total_calls = table.total_uploads = table.total_downloads = 0;
  for (size_t r = 0; r < records; ++r) {
    table.add_record(file.substr(r * quorvine::kRecordSize, quorvine::kRecordSize), excluded);
  }
  table.fill_to_ten();
  if (table.count != std::max<int>(static_cast<int>(records), quorvine::kPlaces)) std::abort();
  auto entries = [](const std::vector<int32_t>& values) {
    return std::vector<int32_t>(values.begin(), values.begin() + table.count + 1);
  };
  const std::vector<int32_t> calls = entries(table.calls);
  const std::vector<int32_t> uploads = entries(table.uploads);
  const std::vector<int32_t> downloads = entries(table.downloads);

  quorvine::Ranking ranked;
  ranked.caller_lines = quorvine::rank_category(&table, &table.calls);
  check_sorted(table, table.calls, calls);
  ranked.uploader_lines = quorvine::rank_category(&table, &table.uploads);
  check_sorted(table, table.uploads, uploads);
  ranked.downloader_lines = quorvine::rank_category(&table, &table.downloads);
  check_sorted(table, table.downloads, downloads);
  for (const quorvine::RankingLines* lines :
       {&ranked.caller_lines, &ranked.uploader_lines, &ranked.downloader_lines}) {
    for (const std::string& line : *lines) {
      if (line.size() != 23) std::abort();
    }
  }
  ranked.total_calls = table.total_calls;
  ranked.total_uploads = table.total_uploads;
  ranked.total_downloads = table.total_downloads;
  std::string report = quorvine::report_text(quorvine::default_settings_block(), ranked);
  if (!quorvine::fuzz::has_25_lines(report)) std::abort();
  return 0;
}
