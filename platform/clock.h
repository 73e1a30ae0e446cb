// The clock as the programs see it: the local date and time of the system
// clock (which tests set with libfaketime), a monotonic clock for run times,
// and waiting.
#ifndef PLATFORM_CLOCK_H_
#define PLATFORM_CLOCK_H_

#include <cstdint>
#include <ctime>

namespace platform {

// Returns the local date and time now.
std::tm local_now();

// Returns a monotonic time in milliseconds, for measuring durations.
int64_t monotonic_ms();

// Waits about `ms` milliseconds.
void sleep_ms(int ms);

}  // namespace platform

#endif  // PLATFORM_CLOCK_H_
