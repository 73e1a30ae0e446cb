#include "platform/maximus_log.h"

#include <array>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/simd.h"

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

namespace {

// Returns the end of the line content that the LF at `lf` ends, without its CR.
size_t content_end(const char* p, size_t start, size_t lf) {
  return lf > start && p[lf - 1] == '\r' ? lf - 1 : lf;
}

#if defined(__x86_64__)
bool has_avx2() { return simd::level() >= simd::Level::kAvx2; }
#endif

}  // namespace

size_t LogYears::see_line_at(const char* p, size_t n, size_t start) {
  const char* lf = static_cast<const char*>(std::memchr(p + start, '\n', n - start));
  size_t at = lf != nullptr ? static_cast<size_t>(lf - p) : n;
  see(std::string_view(p + start, content_end(p, start, at) - start));
  return at + 1;
}

void LogYears::keep_head_of(const char* p, size_t n, size_t start) {
  // A line of seven characters or fewer names no month, whatever follows it.
  const size_t room = n - start < kHeadSize ? n - start : kHeadSize;
  const char* lf = static_cast<const char*>(std::memchr(p + start, '\n', room));
  size_t size = lf != nullptr ? content_end(p, start, static_cast<size_t>(lf - p)) - start : room;
  if (size < kMonthIndex + kMonthSize) return;
  last_size_ = size;
  std::memcpy(last_head_, p + start, size);
}

#if defined(__x86_64__)
namespace {

__attribute__((target("avx2"))) inline uint64_t mask64(__m256i lo, __m256i hi) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(lo)) |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(hi))) << 32;
}

// Returns the places in q[0, 64) of the LFs whose next line names `m0 m1 m2`
// at its month columns, as a mask.
__attribute__((target("avx2"))) inline uint64_t month_after(const char* q, __m256i m0, __m256i m1,
                                                            __m256i m2) {
  auto load = [q](size_t k) __attribute__((target("avx2"))) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + k));
  };
  // The month of the line after an LF at j stands at j + 6 to j + 8.
  constexpr size_t k = kMonthIndex + 1;
  __m256i lo = _mm256_and_si256(
      _mm256_and_si256(_mm256_cmpeq_epi8(load(k), m0), _mm256_cmpeq_epi8(load(k + 1), m1)),
      _mm256_cmpeq_epi8(load(k + 2), m2));
  __m256i hi = _mm256_and_si256(
      _mm256_and_si256(_mm256_cmpeq_epi8(load(k + 32), m0), _mm256_cmpeq_epi8(load(k + 33), m1)),
      _mm256_cmpeq_epi8(load(k + 34), m2));
  return mask64(lo, hi);
}

}  // namespace

// Passes over the lines that repeat the month text of the last dated line,
// 64 places at a time: only the others go through see(). Returns a line
// start from which the rest is to be seen line by line.
__attribute__((target("avx2"))) size_t LogYears::see_repeats_avx2(const char* p, size_t n,
                                                                  size_t start) {
  const __m256i lf = _mm256_set1_epi8('\n');
  size_t repeat = std::string_view::npos;  // the last repeating line passed over
  size_t i = start - 1;                    // an LF whose next line is still to be judged
  bool month_moved = true;
  __m256i m0 = lf, m1 = lf, m2 = lf;
  while (month_ != 0 && i + 64 + kMonthIndex + kMonthSize + 1 <= n) {
    if (month_moved) {
      m0 = _mm256_set1_epi8(month_text_[0]);
      m1 = _mm256_set1_epi8(month_text_[1]);
      m2 = _mm256_set1_epi8(month_text_[2]);
      month_moved = false;
    }
    const char* q = p + i;
    uint64_t lfs =
        mask64(_mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)), lf),
               _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + 32)), lf));
    if (lfs == 0) {
      i += 64;
      continue;
    }
    uint64_t repeats = lfs & month_after(q, m0, m1, m2);
    uint64_t others = lfs & ~repeats;
    while (others != 0) {
      size_t j = static_cast<size_t>(__builtin_ctzll(others));
      if (q[j + 1] == '\n' || (q[j + 1] == '\r' && q[j + 2] == '\n')) {  // an empty line
        others &= others - 1;
        continue;
      }
      uint64_t before = repeats & ((uint64_t{1} << j) - 1);
      if (before != 0) repeat = i + 63 - static_cast<size_t>(__builtin_clzll(before)) + 1;
      // The line before it may hold the head that a new year is judged by.
      if (repeat != std::string_view::npos) keep_head_of(p, n, repeat);
      repeat = std::string_view::npos;
      i = see_line_at(p, n, i + j + 1) - 1;
      month_moved = true;
      break;
    }
    if (month_moved) continue;
    if (repeats != 0) repeat = i + 63 - static_cast<size_t>(__builtin_clzll(repeats)) + 1;
    i += 64;
  }
  if (repeat != std::string_view::npos) keep_head_of(p, n, repeat);
  return i + 1;
}
#endif

void LogYears::see_lines(std::string_view lines) {
  const char* p = lines.data();
  const size_t n = lines.size();
  size_t start = 0;
#if defined(__x86_64__)
  if (has_avx2() && n > 0) start = see_repeats_avx2(p, n, see_line_at(p, n, 0));
#endif
  while (start < n) start = see_line_at(p, n, start);
  line_index_ = boundaries_;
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
