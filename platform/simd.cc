/*
 * Picks the vector level from the processor's features, BOARD_SIMD and explicit requests.
 * Detection runs once, and its result caps the other two. The choice lives in one static that is
 * first filled from the environment and that set_level overwrites.
 */
#include "platform/simd.h"

#include <cstdlib>
#include <cstring>

namespace platform::simd {
namespace {

Level detect() {
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
    return Level::kAvx512;
  }
  if (__builtin_cpu_supports("avx2")) return Level::kAvx2;
#endif
  return Level::kSse2;
}

// Relies on the enumerators rising from kSse2 to kAvx512: with AVX2 as the best level, asking for
// kAvx512 gives kAvx2.
Level capped(Level wanted) { return wanted < best_level() ? wanted : best_level(); }

Level from_environment() {
  const char* asked = std::getenv("BOARD_SIMD");
  if (asked != nullptr) {
    for (Level l : {Level::kSse2, Level::kAvx2, Level::kAvx512}) {
      if (name(l) == asked) return capped(l);
    }
  }
  // An unset or unmatched name, such as one in capitals, selects the best level.
  return best_level();
}

Level& chosen() {
  static Level level = from_environment();
  return level;
}

}  // namespace

Level best_level() {
  static const Level best = detect();
  return best;
}

Level level() { return chosen(); }

void set_level(Level wanted) { chosen() = capped(wanted); }

std::vector<Level> levels() {
  std::vector<Level> out;
  for (Level l : {Level::kSse2, Level::kAvx2, Level::kAvx512}) {
    if (l <= best_level()) out.push_back(l);
  }
  return out;
}

std::string_view name(Level level) {
  switch (level) {
    case Level::kAvx512:
      return "avx512";
    case Level::kAvx2:
      return "avx2";
    case Level::kSse2:
      break;
  }
  return "sse2";
}

}  // namespace platform::simd
