// The vector pass over the Maximus system log: it passes over, 64 bytes at a
// time, the lines that cannot start a call a listing wants, and shows every
// line to the year count on the way. The plain line reader stays the
// reference: every line the pass cannot judge exactly is left to it.
#ifndef BOARD_LOG_PASS_H_
#define BOARD_LOG_PASS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/maximus_log.h"
#include "platform/dos_text_reader.h"

namespace board::maximus_log {

// What a pass over the calling lines must know of the window of a listing.
struct CallingFilter {
  // Bit m (1-12) set: a calling line dated in month m may lie in the
  // window, whatever its day, hour and minute columns hold.
  uint32_t months = 0;
  // For a calling line dated in month m whose day columns read the usual
  // way (" 5", "05"): only the days day_low[m] to day_high[m] may lie in the
  // window, whatever its hour and minute columns hold (none when both are
  // kNoDay). Every day unless told.
  static constexpr uint8_t kNoDay = 255;
  uint8_t day_low[13] = {};
  uint8_t day_high[13] = {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
  // The first column (from 0) where "calling" counts, and whether a line of
  // any priority may be a calling line (else only of the call priority).
  size_t calling_from = kMessageIndex;
  bool any_priority = false;
  // Judges a calling line by its first kHeadSize characters, exactly.
  bool (*wanted)(const void* context, std::string_view head) = nullptr;
  const void* context = nullptr;
};

// Passes over the lines of the log that cannot start a call the filter
// takes (DosTextReader::pass_lines), showing each line to the year count in
// the same vector pass: one pass over each block finds the line ends, the
// places where "calling" may start, the stray CRs and the lines whose month
// columns do not repeat the last month. It stops at a calling line the
// filter takes, and at a line it cannot judge as the piece reader would: a
// stray CR, a byte 26, or "calling" not wholly inside the first `piece`
// characters; the lines it passes over hold no byte 26.
class CallingLinePass : public platform::DosTextReader::LinePass {
 public:
  CallingLinePass(LogYears& years, const CallingFilter& filter, size_t piece)
      : years_(years), filter_(filter), piece_(piece) {}
  size_t lines(const char* p, size_t n, bool* stop) override;

 private:
  LogYears& years_;
  const CallingFilter filter_;
  const size_t piece_;
};

}  // namespace board::maximus_log

#endif  // BOARD_LOG_PASS_H_
