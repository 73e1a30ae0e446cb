/*
 * Follows a user from the raw record to the ranking line: the byte layout, the display name, the
 * exclusion, the sort and the finished text. Expected values are mostly written out by hand. The
 * exception is the sort, which is compared with a plain recursive version on generated input.
 * Where the table is needed, the tests add records, fill up to ten and then rank, as that order is
 * required.
 */
#include "quorvine/user_table.h"

#include <gtest/gtest.h>

#include <random>

#include "quorvine/test_support.h"

namespace quorvine {
namespace {

TEST(OpusUser, PacksTheLayoutItUnpacks) {
  // A record made by hand: texts with zeros behind, numbers little-endian,
  // every other byte the board's own.
  std::string raw(kRecordSize, 'x');
  // Seven characters and 29 zeros make exactly 36, so the replacement keeps the later offsets in
  // place.
  raw.replace(0, 36, std::string("Ann Lee") + std::string(29, '\0'));
  raw.replace(36, 36, std::string("Oslo") + std::string(32, '\0'));
  // Differing bytes expose a wrong order: 34 12 must read as 0x1234, and 01 02 03 84 below as
  // 0x84030201.
  raw.replace(136, 2, "\x34\x12");
  raw.replace(160, 4, "\x01\x02\x03\x84");
  raw.replace(164, 4, "\xff\xff\xff\xff");
  const OpusUser ann{"Ann Lee", 0x1234, 0x84030201, 0xFFFFFFFF, "Oslo"};
  EXPECT_EQ(ann, unpack_opus_user(raw));
  std::string packed(kRecordSize, 'x');
  pack_opus_user(ann, reinterpret_cast<unsigned char*>(packed.data()));
  // Comparing whole records also shows that packing left the bytes between and after the fields
  // alone.
  EXPECT_EQ(raw, packed);

  const struct {
    OpusUser user;
    // Kept apart from `user` because packing can lose text: a name of 40 characters comes back
    // with 36.
    OpusUser want;
  } kCases[] = {
      {{}, {}},
      {{std::string(36, 'n'), 65535, 0, 1, std::string(36, 'c')},  // full fields, no zero
       {std::string(36, 'n'), 65535, 0, 1, std::string(36, 'c')}},
      {{std::string(40, 'n'), 1, 2, 3, "city"}, {std::string(36, 'n'), 1, 2, 3, "city"}},
  };
  for (const auto& c : kCases) {
    std::string bytes = opus_user_bytes(c.user);
    ASSERT_EQ(kRecordSize, bytes.size());
    EXPECT_EQ(c.want, unpack_opus_user(bytes)) << c.user.name;
  }
}

TEST(DisplayName, IsTheNameCutOrPaddedTo18) {
  const struct {
    // A std::string, so that a case can hold a byte 0: "Bo\0hidden" is built with its length of 9
    // and must come out as "Bo" and 16 blanks.
    std::string field;
    const char* want;
  } kCases[] = {
      {"Ann Example", "Ann Example       "},
      {"", "                  "},
      {std::string("Bo\0hidden", 9), "Bo                "},
      {"A Name Of Thirty Characters Ab", "A Name Of Thirty C"},
      {std::string(36, 'z'), "zzzzzzzzzzzzzzzzzz"},  // no byte 0 at all
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.want, make_display_name(user_record({c.field, 0, 0, 0}, 'Q'))) << c.field;
  }
}

TEST(Exclusion, ComparesExactlyOver18Characters) {
  const struct {
    const char* name;
    // The raw setting, while the name goes through make_display_name first. "Twenty Characters!"
    // is exactly 18 long, so an "xy" behind it is cut on either side and the two still match.
    const char* excluded;
    bool want;
  } kCases[] = {
      {"Kelbo Urvind", "Kelbo Urvind", true},
      {"Kelbo Urvind", "kelbo urvind", false},
      {"Kelbo Urvind", "Kelbo Urvind ", true},  // a trailing blank is padding anyway
      {"Kelbo Urvind", " Kelbo Urvind", false},
      {"Twenty Characters!", "Twenty Characters!xy", true},
      {"Twenty Characters!xy", "Twenty Characters!", true},
      {"", "", true},
      {"   ", "", true},
      {"Ann", "", false},
  };
  for (const auto& c : kCases) {
    std::string name = make_display_name(user_record({c.name, 0, 0, 0}));
    EXPECT_EQ(c.want, is_excluded(name, c.excluded)) << c.name << " / " << c.excluded;
  }
}

// The quicksort exactly as it reads: the same passes, two recursive calls and all.
void reference_sort(std::vector<int32_t>& v, std::vector<int32_t>& r, int left, int right) {
  // The pass is shared with the code under test, so this reference checks how the parts are
  // sorted, not the pass itself. The fixed order in the RankCategory test covers that.
  SortSplit s = partition_with_index(&v, &r, left, right);
  if (left < s.low_end) reference_sort(v, r, left, s.low_end);
  if (s.high_begin < right) reference_sort(v, r, s.high_begin, right);
}

TEST(SortWithIndex, OrdersTiesExactlyLikeThePlainQuicksort) {
  // The fixed seed repeats the same rounds on each run, so a reported round can be reproduced.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    int n = 1 + static_cast<int>(random() % 300);
    // At most 20 different values, from -1 to 18, spread over up to 300 entries give plenty of
    // ties.
    int spread = 1 + static_cast<int>(random() % 20);
    std::vector<int32_t> values(static_cast<size_t>(n) + 1), index(values.size());
    for (size_t k = 0; k < values.size(); ++k) {
      values[k] = static_cast<int32_t>(random() % static_cast<unsigned>(spread)) - 1;
      index[k] = static_cast<int32_t>(k);
    }
    std::vector<int32_t> want_values = values, want_index = index;
    reference_sort(want_values, want_index, 1, n);
    sort_with_index(&values, &index, 1, n);
    ASSERT_EQ(want_values, values) << "round " << round;
    // Equal values look alike in `values`; the index alone shows which of them came first.
    ASSERT_EQ(want_index, index) << "round " << round;
  }
}

// Returns the callers column of a table of users with these calls, named A, B, ...
std::vector<std::string> callers_of(const std::vector<uint16_t>& calls) {
  // One-letter names let a test tell the user from the first character of a line.
  UserTable table;
  for (size_t k = 0; k < calls.size(); ++k) {
    table.add_record(user_record({std::string(1, static_cast<char>('A' + k)), calls[k], 0, 0}),
                     "nobody");
  }
  table.fill_to_ten();
  std::vector<std::string> out;
  for (const std::string& line : rank_category(&table, &table.calls)) out.push_back(line);
  return out;
}

TEST(RankCategory, TiesComeOutInTheOrderOfTheSort) {
  std::vector<std::string> lines = callers_of({3, 7, 7, 1, 7, 2, 9, 0, 7, 4, 7, 7});
  std::string order;
  for (const std::string& line : lines) order += line[0];
  // The six sevens come out as C, E, B, K, L, I, neither in file order nor reversed, so a stable
  // sort would fail here. D and H, with 1 and 0 calls, fall outside the ten places.
  EXPECT_EQ("GCEBKLIJAF", order);
  EXPECT_EQ("G                     9", lines[0]);

  lines = callers_of({5, 5});
  EXPECT_EQ("B                     5", lines[0]);
  EXPECT_EQ("A                     5", lines[1]);
  for (size_t p = 2; p < 10; ++p) EXPECT_EQ(std::string(23, ' '), lines[p]) << p;
}

TEST(RankingLine, ShowsTheValueInFiveOrTakesRoomFromTheName) {
  std::string name = "Ann Example Longer";  // 18 characters
  // 123456 has six digits and costs the name two characters, one of them for the blank. The last
  // value is written as a subtraction because 2147483648 does not fit an int.
  const struct {
    int32_t value;
    const char* want;
  } kCases[] = {
      {0, "Ann Example Longer    0"},      {12345, "Ann Example Longer12345"},
      {-1, "Ann Example Longer     "},     {-2, "Ann Example Longer   -2"},
      {123456, "Ann Example Long 123456"}, {-2147483647 - 1, "Ann Example -2147483648"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.want, ranking_line(name, c.value)) << c.value;
    EXPECT_EQ(23u, ranking_line(name, c.value).size()) << c.value;
  }
  // The literal is split after \x07 because the D and e of "Del" are hex digits and would join the
  // escape.
  EXPECT_EQ("Tab Bell Del" + std::string(10, ' ') + "7", ranking_line("Tab\tBell\x07"
                                                                      "Del\x7F    ",
                                                                      7));
}

TEST(UserTable, ExcludedUserCountsInTotalsOnlyAndTotalsWrap) {
  UserTable table;
  table.add_record(user_record({"Kelbo Urvind", 40, 1000, 2000}), "Kelbo Urvind");
  table.add_record(user_record({"Big Uploader", 65535, 2147483647, -1}), "Kelbo Urvind");
  table.add_record(user_record({"Small", 1, 1, 5}), "Kelbo Urvind");
  EXPECT_EQ(0, table.calls[1]);
  EXPECT_EQ(0, table.uploads[1]);
  EXPECT_EQ(0, table.downloads[1]);
  EXPECT_EQ(65535, table.calls[2]);
  EXPECT_EQ(-1, table.downloads[2]);
  EXPECT_EQ(40 + 65535 + 1, table.total_calls);
  // 1000 + 2147483647 + 1 passes the signed maximum, so the expected total is negative.
  EXPECT_EQ(static_cast<int32_t>(2147483647u + 1001u), table.total_uploads);
  EXPECT_EQ(2000 - 1 + 5, table.total_downloads);

  table.fill_to_ten();
  EXPECT_EQ(10, table.count);
  RankingLines downloads = rank_category(&table, &table.downloads);
  EXPECT_EQ("Small                 5", downloads[0]);
  EXPECT_EQ("Kelbo Urvind          0", downloads[1]);
  // Only the value columns are checked: Big Uploader ties with seven placeholders at -1, and the
  // sort decides whose name stands here.
  EXPECT_EQ("     ", downloads[2].substr(18));  // -1, from the file or a placeholder: blanks
}

}  // namespace
}  // namespace quorvine
