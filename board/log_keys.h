// What the log's year count and its vector pass share beneath the layout
// of maximus_log.h: month names as numbers and the step back over a line.
// Internal to board/.
#ifndef BOARD_LOG_KEYS_H_
#define BOARD_LOG_KEYS_H_

#include <string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/maximus_log.h"

namespace board::maximus_log {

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
inline constexpr std::array<uint32_t, 12> kMonthKeys = month_keys();

// The second and third letters, folded, tell the twelve names apart: they
// pick one of 32 slots, and the slot holds the one month it may be.
constexpr size_t slot_of(uint32_t key) { return ((key >> 8) + key) & 31; }

constexpr std::array<int, 32> month_slots() {
  std::array<int, 32> slots{};
  for (size_t i = 0; i < 12; ++i) slots[slot_of(kMonthKeys[i])] = static_cast<int>(i) + 1;
  return slots;
}
inline constexpr std::array<int, 32> kMonthBySlot = month_slots();

constexpr bool every_month_has_its_own_slot() {
  for (size_t i = 0; i < 12; ++i) {
    if (kMonthBySlot[slot_of(kMonthKeys[i])] != static_cast<int>(i) + 1) return false;
  }
  return true;
}
static_assert(every_month_has_its_own_slot());

// Returns the start of the line before the one at `start` (> floor), both
// line starts of p, no earlier than `floor`.
inline size_t line_before(const char* p, size_t floor, size_t start) {
  const void* lf = memrchr(p + floor, '\n', start - 1 - floor);
  return lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - p) + 1 : floor;
}

}  // namespace board::maximus_log

#endif  // BOARD_LOG_KEYS_H_
