// What both ranking fuzz targets ask of a report's layout.
#ifndef RANKING_FUZZ_REPORT_LINES_H_
#define RANKING_FUZZ_REPORT_LINES_H_

#include <cstddef>
#include <string_view>

namespace quorvine::fuzz {

// Returns true when `report` is 25 lines, each ended by CR LF.
inline bool has_25_lines(std::string_view report) {
  size_t lines = 0;
  size_t start = 0;
  for (size_t at = report.find("\r\n"); at != std::string_view::npos;
       at = report.find("\r\n", start)) {
    ++lines;
    start = at + 2;
  }
  return lines == 25 && start == report.size();
}

}  // namespace quorvine::fuzz

#endif  // RANKING_FUZZ_REPORT_LINES_H_
