#include "board/call_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace board::call_scan {
namespace {

TEST(CallScan, LinesThatStartTheYearCountAfresh) {
  const struct {
    const char* head;
    bool afresh;
  } kCases[] = {
      {"+ 15 Mar 10:00:00 MAX1", true},
      {"= 30 Jun 23:59:00 MAX1", true},   // no month lies six before June
      {"+ 19 Dec 23:59:00 MAX1", true},   // more than a day before any January
      {"+ 31 Dec 23:59:00 MAX1", false},  // a node a little behind the new year
      {"+ 21 Dec 00:00:00 MAX1", false},  // ... whose columns may read -9
      {"+ 99 Nov 10:00:00 MAX1", false},  // a day column past the month's end
      {"+ 15 mar 10:00:00 MAX1", true},   // any case
      {"+ 15 Xyz 10:00:00 MAX1", false},  // no month
      {"+ 15 Mar 10:0", false},           // shorter than the head
      {"+ 1\r5 Mar 10:00:00 MAX", false}, // the reader drops the CR: other columns
      {"+ 15 Mar\x1a" "10:00:00 MAX", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.afresh, starts_the_count_afresh(c.head)) << c.head;
}

// A random head, months and columns odd at times, and lines that name no month.
std::string random_head(std::mt19937& rng) {
  // The turn of the year most often, where a line may lie a day behind.
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Jun", "Jul", "Nov",
                                        "Dec", "Foo", "dec", "Jan", "Dec", "Jan"};
  static const char* const kTwo[] = {"01", "15", "20", "21", "22", "28", "30", "31",
                                     "99", "-9", " 5", "00", "23", "59", "x1", "-9"};
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  std::string head = std::string("+ ") + kTwo[pick(16)] + " " + kMonths[pick(12)] + " " +
                     kTwo[pick(16)] + ":" + kTwo[pick(16)] + ":00 MAX1 text";
  if (pick(20) == 0) head.resize(pick(8));
  return head;
}

// After a line that starts the count afresh, the count moves the same way
// whatever lines came before it: the property the light pass rests on.
TEST(CallScan, AFreshCountAfterSuchALineAgreesWithEveryHistory) {
  std::mt19937 rng(7);
  int checked = 0;
  for (int round = 0; round < 200000; ++round) {
    const std::string start = random_head(rng);
    if (!starts_the_count_afresh(start)) continue;
    maximus_log::LogYears whole, fresh;
    for (int i = static_cast<int>(rng() % 6); i > 0; --i) whole.see(random_head(rng));
    whole.see(start);
    fresh.see(start);
    const int64_t whole_base = whole.year_index(), fresh_base = fresh.year_index();
    ASSERT_EQ(whole.boundaries() - whole_base, fresh.boundaries() - fresh_base) << start;
    for (int i = 0; i < 8; ++i) {
      const std::string next = random_head(rng);
      whole.see(next);
      fresh.see(next);
      ASSERT_EQ(whole.year_index() - whole_base, fresh.year_index() - fresh_base)
          << start << " then " << next;
      ASSERT_EQ(whole.boundaries() - whole_base, fresh.boundaries() - fresh_base);
    }
    ++checked;
  }
  EXPECT_GT(checked, 20000);
}

}  // namespace
}  // namespace board::call_scan
