// The users of the Opus-CBCS user file as the ranking sees them: for each
// record a display name and three values in separate arrays, so that one
// value array can be sorted on its own with `rank_index` carried along.
#ifndef QUORVINE_USER_TABLE_H_
#define QUORVINE_USER_TABLE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvine {

constexpr size_t kRecordSize = 1024;
constexpr size_t kNameLength = 18;
// The user count is a signed 16-bit number.
constexpr int kTableCapacity = 32767;
constexpr int kPlaces = 10;

// One record of USER.DAT as the suite reads and writes it: two texts of a
// 36-byte field each (cut before their first byte 0, a full field has none)
// and three numbers, little-endian; the other bytes are the board's own.
struct OpusUser {
  std::string name;
  uint16_t calls = 0;
  uint32_t uploads = 0;    // kilobytes
  uint32_t downloads = 0;  // kilobytes
  std::string city;        // not read by the ranking

  bool operator==(const OpusUser&) const = default;
};

// Returns the user in `record`. REQUIRES: record holds kRecordSize bytes.
OpusUser unpack_opus_user(std::string_view record);
// Writes `user` into the kRecordSize bytes at `record`: each text cut to
// its field and followed by zeros to its end, the numbers; the other bytes
// stay as they are.
void pack_opus_user(const OpusUser& user, unsigned char* record);
// Returns the record of `user`, zeros in the other bytes.
std::string opus_user_bytes(const OpusUser& user);

// Returns the name of a record (cut before its first byte 0 within the 36
// bytes of the field) padded with blanks or cut to exactly 18 characters.
// REQUIRES: record holds at least 36 bytes.
std::string make_display_name(std::string_view record);

// Returns true when `name` (a display name) is the excluded user: the
// setting followed by 18 blanks, cut to 18, compared exactly.
bool is_excluded(std::string_view name, std::string_view excluded_user);

// Entries are numbered from 1; entry k holds record k - 1. All arrays are
// set up once for the full capacity (plus the unused entry 0).
struct UserTable {
  UserTable();

  int count = 0;  // n, at least 10 once filled
  std::vector<std::array<char, kNameLength>> names;
  std::vector<int32_t> calls;
  std::vector<int32_t> uploads;
  std::vector<int32_t> downloads;
  std::vector<int32_t> rank_index;
  int32_t total_calls = 0;
  int32_t total_uploads = 0;
  int32_t total_downloads = 0;

  // Sets entry `k` from a record, with zero values for the excluded user,
  // and adds the record's values to the totals (wrapping like 32-bit sums).
  void add_record(std::string_view record, std::string_view excluded_user);
  // Fills entries up to ten with placeholders: 18 blanks and -1 values.
  void fill_to_ten();
  std::string_view name(int entry) const {
    return std::string_view(names[static_cast<size_t>(entry)].data(), kNameLength);
  }
};

// Where one pass of the ranking's quicksort split values[left..right]: the
// parts left to sort are [left..low_end] and [high_begin..right].
struct SortSplit {
  int low_end;
  int high_begin;
};

// One pass of that quicksort: exchanges around the middle value, each applied
// to `rank_index` too. REQUIRES: left <= right.
SortSplit partition_with_index(std::vector<int32_t>* values, std::vector<int32_t>* rank_index,
                               int left, int right);

// Sorts values[left..right] ascending with the quicksort whose order of
// equal values is part of the ranking; every exchange is applied to
// `rank_index` too.
void sort_with_index(std::vector<int32_t>* values, std::vector<int32_t>* rank_index, int left,
                     int right);

// Returns the 23-character ranking line: the name and the value right-aligned
// in 5 positions (blanks for -1). A longer value is written in full and takes
// its room from the end of the name, keeping one blank before it. Control
// bytes of the name are shown as blanks.
std::string ranking_line(std::string_view name, int32_t value);

using RankingLines = std::array<std::string, kPlaces>;

// Ranks one category: rank_index := 1, 2, ..., sorts values[1..count] and
// returns the lines of places 1 to 10. REQUIRES: count >= 10.
RankingLines rank_category(UserTable* table, std::vector<int32_t>* values);

}  // namespace quorvine

#endif  // QUORVINE_USER_TABLE_H_
