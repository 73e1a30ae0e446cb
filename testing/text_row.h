// A row of a table test made of N texts. A table is declared as
//
//   const testing_support::TextRow<3> kCases[] = {{"abc", "X\r", "X"}, ...};
//
// and its columns are named where it is read, so each test keeps its own words:
//
//   for (const auto& [start, typed, want] : kCases) ...
#ifndef TESTING_TEXT_ROW_H_
#define TESTING_TEXT_ROW_H_

#include <array>
#include <cstddef>

namespace testing_support {

template <std::size_t N>
using TextRow = std::array<const char*, N>;

}  // namespace testing_support

#endif  // TESTING_TEXT_ROW_H_
