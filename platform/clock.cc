/*
 * Wraps the POSIX time calls in plain values.
 */
#include "platform/clock.h"

#include <time.h>

namespace platform {

std::tm local_now() {
  std::time_t now = std::time(nullptr);
  std::tm date{};
  localtime_r(&now, &date);
  return date;
}

int64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void sleep_ms(int ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // A signal can end nanosleep early; it then stores the time left in ts, so the loop waits only
  // for the rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace platform
