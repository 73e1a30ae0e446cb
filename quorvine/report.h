// The ranking report: a 25-line AVATAR display file with the ten leading
// callers, uploaders and downloaders, the totals, and the board's final
// prompt. Every colour comes from the settings block (its low 8 bits).
#ifndef QUORVINE_REPORT_H_
#define QUORVINE_REPORT_H_

#include <cstdint>
#include <string>

#include "quorvine/settings_block.h"
#include "quorvine/user_table.h"

namespace quorvine {

// The version shown in the banner and on line 2 of the report.
constexpr const char* kVersion = "1.00P";

struct Ranking {
  RankingLines caller_lines;
  RankingLines uploader_lines;
  RankingLines downloader_lines;
  int32_t total_calls = 0;
  int32_t total_uploads = 0;
  int32_t total_downloads = 0;
};

// Ranks the three categories of a filled table, in the order calls,
// uploads, downloads. REQUIRES: table->count >= 10.
Ranking rank_users(UserTable* table);

// Returns the bytes of the whole report, each line ended by CR LF.
std::string report_text(const SettingsBlock& settings, const Ranking& ranking);

}  // namespace quorvine

#endif  // QUORVINE_REPORT_H_
