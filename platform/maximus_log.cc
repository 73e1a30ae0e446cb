#include "platform/maximus_log.h"

#include <array>
#include <cstdint>

namespace platform::maximus_log {
namespace {

// The three letters of a month name, A-Z folded to a-z, as one number.
// REQUIRES: name.size() >= 3.
constexpr uint32_t month_key(std::string_view name) {
  uint32_t key = 0;
  for (size_t i = 0; i < 3; ++i) {
    char ch = name[i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    key = key << 8 | static_cast<unsigned char>(ch);
  }
  return key;
}

constexpr std::array<uint32_t, 12> month_keys() {
  std::array<uint32_t, 12> keys{};
  for (size_t i = 0; i < 12; ++i) keys[i] = month_key(kMonthNames[i]);
  return keys;
}
constexpr std::array<uint32_t, 12> kMonthKeys = month_keys();

// The second and third letters, folded, tell the twelve names apart: they
// pick one of 32 slots, and the slot holds the one month it may be.
constexpr size_t slot_of(uint32_t key) { return ((key >> 8) + key) & 31; }

constexpr std::array<int, 32> month_slots() {
  std::array<int, 32> slots{};
  for (size_t i = 0; i < 12; ++i) slots[slot_of(kMonthKeys[i])] = static_cast<int>(i) + 1;
  return slots;
}
constexpr std::array<int, 32> kMonthBySlot = month_slots();

constexpr bool every_month_has_its_own_slot() {
  for (size_t i = 0; i < 12; ++i) {
    if (kMonthBySlot[slot_of(kMonthKeys[i])] != static_cast<int>(i) + 1) return false;
  }
  return true;
}
static_assert(every_month_has_its_own_slot());

}  // namespace

int two_column_number(std::string_view line, size_t index) {
  std::string_view field = index < line.size() ? line.substr(index, 2) : std::string_view();
  if (field.size() == 2) {  // the usual " 5" and "05", without a branch on which
    unsigned tens = static_cast<unsigned char>(field[0]) - '0';
    unsigned ones = static_cast<unsigned char>(field[1]) - '0';
    bool blank = field[0] == ' ';
    if (ones <= 9 && (tens <= 9 || blank)) return static_cast<int>((blank ? 0 : tens) * 10 + ones);
  }
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  int value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
  }
  return negative ? -value : value;
}

int month_number(std::string_view name) {
  if (name.size() != kMonthSize) return kNoMonth;
  uint32_t key = month_key(name);
  int number = kMonthBySlot[slot_of(key)];
  return number != 0 && kMonthKeys[static_cast<size_t>(number - 1)] == key ? number : kNoMonth;
}

bool names_month(std::string_view line, int month) {
  return line.size() >= kMonthIndex + kMonthSize &&
         month_key(line.substr(kMonthIndex)) == kMonthKeys[static_cast<size_t>(month - 1)];
}

int32_t minute_stamp(int day, int month, int hour, int minute, int year) {
  int64_t stamp = minute + 60LL * hour + 1440LL * day + 44640LL * month + 535680LL * (year - 1980);
  return static_cast<int32_t>(stamp);
}

int32_t minute_stamp(const std::tm& now) {
  return minute_stamp(now.tm_mday, now.tm_mon + 1, now.tm_hour, now.tm_min, now.tm_year + 1900);
}

namespace {

// Returns the stamp within its year of a line whose month is `month`.
int32_t stamp_in_year(std::string_view line, int month) {
  return minute_stamp(two_column_number(line, kDayIndex), month,
                      two_column_number(line, kHourIndex), two_column_number(line, kMinuteIndex),
                      1980);
}

constexpr int32_t kDayMinutes = 1440;

}  // namespace

bool LogYears::see_month(std::string_view line) {
  int month = month_number(line.substr(kMonthIndex, kMonthSize));
  if (month == kNoMonth) return false;
  constexpr int kNewYearFall = 6;
  if (month_ != 0 && month - month_ >= kNewYearFall) {
    int32_t behind = stamp_in_year(std::string_view(last_head_, last_size_), month_) -
                     stamp_in_year(line, month) + kYearMinutes;
    if (behind <= kDayMinutes) {
      line_index_ = boundaries_ - 1;
      return false;
    }
  }
  if (month_ != 0 && month_ - month >= kNewYearFall) line_index_ = ++boundaries_;
  month_ = month;
  std::memcpy(month_text_, line.data() + kMonthIndex, kMonthSize);
  return true;
}

int LogYears::year_of(int64_t index, const std::tm& now) const {
  int year = now.tm_year + 1900;
  if (month_ != 0) {
    std::string_view last(last_head_, last_size_);
    int32_t stamp = minute_stamp(two_column_number(last, kDayIndex), month_,
                                 two_column_number(last, kHourIndex),
                                 two_column_number(last, kMinuteIndex), year);
    if (stamp > minute_stamp(now) + kDayMinutes) --year;  // a node's clock may run ahead
  }
  return year - static_cast<int>(boundaries_ - index);
}

}  // namespace platform::maximus_log
