// The values that the tools read from their command lines, read strictly:
// a whole number in a range, a size in bytes with its binary suffix, a date
// and time that exists. Each returns none for anything else, so that a tool
// refuses the argument before it writes anything.
#ifndef TOOLS_ARGUMENTS_H_
#define TOOLS_ARGUMENTS_H_

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// Returns `text` read as a decimal number from `least` to `most`: digits
// only, with a leading "-" where `least` is negative; none for anything
// else (empty, blanks, "+", a fraction, a suffix) or a number outside.
inline std::optional<long long> number_in_range(std::string_view text, long long least,
                                                long long most) {
  bool negative = !text.empty() && text[0] == '-' && least < 0;
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < least || value > most) return std::nullopt;
  return value;
}

// Returns a size in bytes: a whole number, alone or with B, K or KiB, M or
// MiB, G or GiB (powers of 1024), up to 1 TiB; none for anything else.
inline std::optional<int64_t> size_in_bytes(std::string_view text) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  std::string_view suffix = text.substr(digits);
  struct Unit {
    std::string_view name;
    int64_t bytes;
  };
  constexpr Unit kUnits[] = {
      {"", 1},          {"B", 1},           {"K", 1LL << 10}, {"KiB", 1LL << 10},
      {"M", 1LL << 20}, {"MiB", 1LL << 20}, {"G", 1LL << 30}, {"GiB", 1LL << 30}};
  constexpr int64_t kMost = 1LL << 40;
  std::optional<long long> number = number_in_range(text.substr(0, digits), 0, kMost);
  if (!number) return std::nullopt;
  for (const Unit& unit : kUnits) {
    if (suffix != unit.name) continue;
    if (*number > kMost / unit.bytes) return std::nullopt;
    return *number * unit.bytes;
  }
  return std::nullopt;
}

// Returns the local time of "YYYY-MM-DD" (midnight), "YYYY-MM-DD HH:MM" or
// "YYYY-MM-DD HH:MM:SS": a day that the calendar has and a clock from
// 00:00:00 to 23:59:59; none for anything else.
inline std::optional<std::time_t> local_date_time(std::string_view text) {
  const bool clock = text.size() >= 16;
  const bool seconds = text.size() == 19;
  if (text.size() != 10 && text.size() != 16 && !seconds) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || (clock && (text[10] != ' ' || text[13] != ':')) ||
      (seconds && text[16] != ':')) {
    return std::nullopt;
  }
  auto field = [&text](size_t at, size_t length, long long least, long long most) {
    return number_in_range(text.substr(at, length), least, most);
  };
  std::optional<long long> year = field(0, 4, 1970, 9999);
  std::optional<long long> month = field(5, 2, 1, 12);
  std::optional<long long> day = field(8, 2, 1, 31);
  std::optional<long long> hour = clock ? field(11, 2, 0, 23) : 0;
  std::optional<long long> minute = clock ? field(14, 2, 0, 59) : 0;
  std::optional<long long> second = seconds ? field(17, 2, 0, 59) : 0;
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int days = kDays[*month - 1] + (*month == 2 && leap ? 1 : 0);
  if (*day > days) return std::nullopt;
  std::tm tm{};
  tm.tm_year = static_cast<int>(*year - 1900);
  tm.tm_mon = static_cast<int>(*month - 1);
  tm.tm_mday = static_cast<int>(*day);
  tm.tm_hour = static_cast<int>(*hour);
  tm.tm_min = static_cast<int>(*minute);
  tm.tm_sec = static_cast<int>(*second);
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return t;
}

}  // namespace tools

#endif  // TOOLS_ARGUMENTS_H_
