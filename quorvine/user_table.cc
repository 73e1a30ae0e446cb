/*
 * Turns user records into the ranking lines of one category at a time. add_record decodes a record
 * into the next entry of parallel arrays, fill_to_ten tops up a short table, and rank_category
 * sorts one value array with rank_index beside it, so that a value still leads to its name.
 * Records therefore go in first, filling follows and ranking comes last. Packing and unpacking use
 * the same field positions but work on an OpusUser, apart from the table.
 */
#include "quorvine/user_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "board/caller_text.h"
#include "board/coding.h"

namespace quorvine {
namespace {

constexpr size_t kTextField = 36;
// Where each field of a record begins: the two texts, then the numbers.
// clang-format off
enum FieldAt : size_t {
  kNameAt = 0, kCityAt = 36, kCallsAt = 136, kUploadsAt = 160, kDownloadsAt = 164,
};
// clang-format on

const unsigned char* bytes_at(std::string_view record, size_t at) {
  return reinterpret_cast<const unsigned char*>(record.data() + at);
}

// Returns the text of the field at `at`, cut before its first byte 0.
std::string_view text_at(std::string_view record, size_t at) {
  std::string_view field = record.substr(at, kTextField);
  // Without a zero, find gives npos and substr keeps the whole field, so a name of 36 characters
  // survives.
  return field.substr(0, field.find('\0'));
}

void put_text(unsigned char* field, std::string_view text) {
  size_t length = std::min(text.size(), kTextField);
  std::memcpy(field, text.data(), length);
  std::memset(field + length, 0, kTextField - length);
}

}  // namespace

OpusUser unpack_opus_user(std::string_view record) {
  OpusUser user;
  user.name = text_at(record, kNameAt);
  user.calls = board::decode_fixed16(bytes_at(record, kCallsAt));
  user.uploads = board::decode_fixed32(bytes_at(record, kUploadsAt));
  user.downloads = board::decode_fixed32(bytes_at(record, kDownloadsAt));
  user.city = text_at(record, kCityAt);
  return user;
}

void pack_opus_user(const OpusUser& user, unsigned char* record) {
  put_text(record + kNameAt, user.name);
  put_text(record + kCityAt, user.city);
  board::encode_fixed16(record + kCallsAt, user.calls);
  board::encode_fixed32(record + kUploadsAt, user.uploads);
  board::encode_fixed32(record + kDownloadsAt, user.downloads);
}

std::string opus_user_bytes(const OpusUser& user) {
  std::string record(kRecordSize, '\0');
  pack_opus_user(user, reinterpret_cast<unsigned char*>(record.data()));
  return record;
}

std::string make_display_name(std::string_view record) {
  std::string name(text_at(record, kNameAt).substr(0, kNameLength));
  name.resize(kNameLength, ' ');
  return name;
}

bool is_excluded(std::string_view name, std::string_view excluded_user) {
  std::string wanted(excluded_user);
  // An empty setting becomes 18 blanks here and so matches a user whose name is blank.
  wanted.append(kNameLength, ' ');
  wanted.resize(kNameLength);
  return name == wanted;
}

UserTable::UserTable()
    : names(kTableCapacity + 1),
      calls(kTableCapacity + 1),
      uploads(kTableCapacity + 1),
      downloads(kTableCapacity + 1),
      rank_index(kTableCapacity + 1) {}

void UserTable::add_record(std::string_view record, std::string_view excluded_user) {
  size_t k = static_cast<size_t>(++count);
  std::string name = make_display_name(record);
  std::memcpy(names[k].data(), name.data(), kNameLength);
  uint32_t c = board::decode_fixed16(bytes_at(record, kCallsAt));
  uint32_t up = board::decode_fixed32(bytes_at(record, kUploadsAt));
  uint32_t down = board::decode_fixed32(bytes_at(record, kDownloadsAt));
  bool excluded = is_excluded(name, excluded_user);
  calls[k] = excluded ? 0 : static_cast<int32_t>(c);
  uploads[k] = excluded ? 0 : static_cast<int32_t>(up);
  downloads[k] = excluded ? 0 : static_cast<int32_t>(down);
  // The totals take the decoded values, not the zeroed entries, so the excluded user still counts.
  // The sum is unsigned because signed overflow is undefined: 2147483647 + 1001 gives -2147482648.
  total_calls = static_cast<int32_t>(static_cast<uint32_t>(total_calls) + c);
  total_uploads = static_cast<int32_t>(static_cast<uint32_t>(total_uploads) + up);
  total_downloads = static_cast<int32_t>(static_cast<uint32_t>(total_downloads) + down);
}

void UserTable::fill_to_ten() {
  while (count < kPlaces) {
    size_t k = static_cast<size_t>(++count);
    names[k].fill(' ');
    // -1 sorts below a count of 0, so placeholders rank after users who have no calls or
    // transfers.
    calls[k] = uploads[k] = downloads[k] = -1;
  }
}

SortSplit partition_with_index(std::vector<int32_t>* values, std::vector<int32_t>* rank_index,
                               int left, int right) {
  std::vector<int32_t>& v = *values;
  std::vector<int32_t>& r = *rank_index;
  int i = left;
  int j = right;
  // The pivot is copied because an exchange may move it. Both scans stop at values equal to it, so
  // ties are exchanged too: two equal values at 1 and 2 leave the indexes 2, 1. Changing a
  // comparison would change the order of ties.
  int32_t x = v[static_cast<size_t>((left + right) / 2)];
  do {
    while (v[static_cast<size_t>(i)] < x) ++i;
    while (x < v[static_cast<size_t>(j)]) --j;
    // Equality must count: with i == j on the pivot, neither index would move otherwise and the
    // loop would not end.
    if (i <= j) {
      std::swap(v[static_cast<size_t>(i)], v[static_cast<size_t>(j)]);
      std::swap(r[static_cast<size_t>(i)], r[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  return {.low_end = j, .high_begin = i};
}

void sort_with_index(std::vector<int32_t>* values, std::vector<int32_t>* rank_index, int left,
                     int right) {
  // The two parts of a pass are disjoint, so sorting the smaller one first by
  // recursion and the larger one in this loop gives the same order as the
  // plain two recursive calls, with a depth of at most log2(n).
  while (left < right) {
    SortSplit s = partition_with_index(values, rank_index, left, right);
    if (s.low_end - left < right - s.high_begin) {
      if (left < s.low_end) sort_with_index(values, rank_index, left, s.low_end);
      left = s.high_begin;
    } else {
      if (s.high_begin < right) sort_with_index(values, rank_index, s.high_begin, right);
      right = s.low_end;
    }
  }
}

std::string ranking_line(std::string_view name, int32_t value) {
  std::string shown = board::blank_controls(name.substr(0, kNameLength));
  shown.resize(kNameLength, ' ');
  if (value == -1) return shown + "     ";
  std::string digits = std::to_string(value);
  if (digits.size() <= 5) return shown + std::string(5 - digits.size(), ' ') + digits;
  // For 123456 this keeps 18 + 5 - 6 - 1 = 16 characters of the name. The longest value,
  // -2147483648, still leaves 11.
  size_t keep = kNameLength + 5 - digits.size() - 1;
  return shown.substr(0, keep) + " " + digits;
}

RankingLines rank_category(UserTable* table, std::vector<int32_t>* values) {
  for (size_t k = 0; k < table->rank_index.size(); ++k) {
    table->rank_index[k] = static_cast<int32_t>(k);
  }
  // The values are sorted in place while the names stay put, so afterwards only rank_index links
  // the two. Ranking the same array again would start from a fresh index and pair sorted values
  // with the wrong names.
  sort_with_index(values, &table->rank_index, 1, table->count);
  RankingLines lines;
  for (int p = 1; p <= kPlaces; ++p) {
    // The sort is ascending, so places are read from the end: with 12 entries, place 1 is at 12
    // and place 10 at 3.
    size_t i = static_cast<size_t>(table->count + 1 - p);
    lines[static_cast<size_t>(p - 1)] =
        ranking_line(table->name(table->rank_index[i]), (*values)[i]);
  }
  return lines;
}

}  // namespace quorvine
