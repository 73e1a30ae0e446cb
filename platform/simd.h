// The vector instructions the text scans use, chosen once per run: the best
// the processor has, lowered by BOARD_SIMD ("avx512", "avx2", "sse2") for a
// comparison, or by a test. Every level gives the same results.
#ifndef PLATFORM_SIMD_H_
#define PLATFORM_SIMD_H_

#include <string_view>
#include <vector>

namespace platform::simd {

enum class Level { kSse2 = 0, kAvx2 = 1, kAvx512 = 2 };

// The best level this processor runs (AVX-512 means F and BW).
Level best_level();

// The level the scans use: the best one, or the lower one BOARD_SIMD names.
Level level();

// Makes the scans use `wanted` (capped at the best level) from now on; for
// tests that compare the levels.
void set_level(Level wanted);

// Every level this processor runs, lowest first.
std::vector<Level> levels();

std::string_view name(Level level);

}  // namespace platform::simd

#endif  // PLATFORM_SIMD_H_
