// Builds the local time of a test's clock from its calendar fields.
#ifndef TESTING_LOCAL_TIME_H_
#define TESTING_LOCAL_TIME_H_

#include <ctime>

namespace testing_support {

// Returns the broken-down time of `day` `month` (1-12) `year`, `hour`:`minute`.
inline std::tm local_time(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

}  // namespace testing_support

#endif  // TESTING_LOCAL_TIME_H_
