// Puts the vector level the scans use back as it was when a test that tries
// every level ends.
#ifndef TESTING_SIMD_LEVEL_H_
#define TESTING_SIMD_LEVEL_H_

#include "platform/simd.h"

namespace testing_support {

class SimdLevelGuard {
 public:
  SimdLevelGuard() : saved_(platform::simd::level()) {}
  ~SimdLevelGuard() { platform::simd::set_level(saved_); }
  SimdLevelGuard(const SimdLevelGuard&) = delete;
  SimdLevelGuard& operator=(const SimdLevelGuard&) = delete;

 private:
  platform::simd::Level saved_;
};

}  // namespace testing_support

#endif  // TESTING_SIMD_LEVEL_H_
