#include "board/maximus_log.h"

#include <cstdint>

#include "board/log_keys.h"

namespace board::maximus_log {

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

}  // namespace

bool LogYears::see_month(std::string_view line) {
  int month = month_number(line.substr(kMonthIndex, kMonthSize));
  if (month == kNoMonth) return false;
  months_seen_ |= uint32_t{1} << month;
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

namespace {

// Returns the end of the line content that the LF at `lf` ends, without its CR.
size_t content_end(const char* p, size_t start, size_t lf) {
  return lf > start && p[lf - 1] == '\r' ? lf - 1 : lf;
}

}  // namespace

size_t LogYears::see_line_at(const char* p, size_t n, size_t start) {
  const char* lf = static_cast<const char*>(std::memchr(p + start, '\n', n - start));
  size_t at = lf != nullptr ? static_cast<size_t>(lf - p) : n;
  see(std::string_view(p + start, content_end(p, start, at) - start));
  return at + 1;
}

bool LogYears::keep_head_of(const char* p, size_t n, size_t start) {
  // A line of seven characters or fewer names no month, whatever follows it.
  const size_t room = n - start < kHeadSize ? n - start : kHeadSize;
  const char* lf = static_cast<const char*>(std::memchr(p + start, '\n', room));
  size_t size = lf != nullptr ? content_end(p, start, static_cast<size_t>(lf - p)) - start : room;
  if (size < kMonthIndex + kMonthSize ||
      std::memcmp(p + start + kMonthIndex, month_text_, kMonthSize) != 0) {
    return false;
  }
  last_size_ = size;
  std::memcpy(last_head_, p + start, size);
  return true;
}

void LogYears::keep_last_head(const char* p, size_t n, size_t floor, size_t start) {
  // The masks take a line that ends within its first five characters for a
  // repeat when the bytes after its end repeat the month: the last line
  // before it that does is the one to keep.
  while (!keep_head_of(p, n, start) && start > floor) start = line_before(p, floor, start);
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

}  // namespace board::maximus_log
