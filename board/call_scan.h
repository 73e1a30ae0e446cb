// The one scan of the Maximus system log for the calls a program lists,
// which both callers and veskar run. The log carries no year (see
// maximus_log::LogYears): the year of a line depends on the months of the
// lines after it. So the scan reads the log twice: lines a MiB apart are
// looked at from the end back to the last new year or two, the part before
// is only searched for a byte 26 (the end of the text), and a light pass
// shows every line from there to the year count; the scan proper then
// begins at the last start point before which no line can be listed, and
// every line it meets comes with its true year. A call of another year never
// starts a search, and each call found is handed on at once. Memory is
// constant, whatever the log holds.
#ifndef BOARD_CALL_SCAN_H_
#define BOARD_CALL_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "board/log_pass.h"
#include "board/maximus_log.h"
#include "platform/dos_text_reader.h"

namespace board::call_scan {

// The log as a call scan reads it: every line shown to the year count on
// the way, each with its year, and, on the fast path, the lines that cannot
// start a wanted call passed over in one vector pass. Not to be shared
// between threads.
class ScanLog {
 public:
  // `piece`: the longest piece, or cut line, that the rules read. `from`:
  // the year count where the reader stands; `known`: the years of the log.
  ScanLog(platform::DosTextReader& log, const maximus_log::CallingFilter& wanted, size_t piece,
          const maximus_log::LogYears& from, const maximus_log::KnownYears& known)
      : log_(log), piece_(piece), years_(from), known_(known), pass_(years_, wanted, piece) {}
  ScanLog(const ScanLog&) = delete;
  ScanLog& operator=(const ScanLog&) = delete;

  // Reads the next piece of at most `piece` characters into `view`, valid
  // until the next read; a longer line comes in several pieces. Returns
  // false at the end of the log.
  bool next_piece(std::string_view* view);

  // Returns the next line cut to `piece` characters (the rest passed over).
  std::string next_line();

  // Passes over the lines that cannot start a call that the filter takes.
  void skip() { log_.pass_lines(pass_); }

  // The year of the line read last.
  int line_year() const { return known_.year_of(years_.year_index()); }

  platform::DosTextReader& reader() { return log_; }

 private:
  platform::DosTextReader& log_;
  const size_t piece_;
  std::string copy_;  // a piece that had to be put together
  maximus_log::LogYears years_;
  const maximus_log::KnownYears known_;
  maximus_log::CallingLinePass pass_;
};

// One program's part of the scan: what starts a call, and what becomes of it.
class CallRules {
 public:
  virtual ~CallRules() = default;

  enum class Step { kEnd, kNoCall, kCall };
  // Reads the next line or piece of `log`; when it starts a call that the
  // program takes (its year is the line's, ScanLog::line_year), follows the
  // call, hands it on and sets `*offset` to where the call starts (kCall).
  // kEnd at the end of the log.
  virtual Step next(ScanLog& log, int64_t* offset) = 0;
};

// Whether the year count after a line that begins with `head` (its first
// kHeadSize characters as the reader gives them, or more) is the same
// whatever lines came before it: a dated line that can lie a day behind no
// line of a month six or more before its own (see LogYears; the columns of
// that line may read as low as -9). The light pass may begin at such a line
// with a fresh count. A CR, LF or byte 26 in those columns says no: the
// reader would move them.
bool starts_the_count_afresh(std::string_view head);

// What the scan handed on.
struct Taken {
  int32_t count = 0;                    // the calls taken
  std::optional<int64_t> first_offset;  // the offset of the first of them
};

// kFast passes over the lines that cannot start a call in one vector pass,
// and begins the scan proper near the start of `first_year`; kPlain reads
// every line through the rules from where the reader stands, the plain
// reading that the fast one must always agree with. kFastFine is kFast
// that looks at lines a few bytes apart, begins the light pass as late as it
// can and notes a start point every few lines, for the tests that must see
// both passes begin at many places.
enum class ScanPath { kFast, kPlain, kFastFine };

// Reads `log` from where it stands to the end of its text, once lightly for
// the years and again through `rules`, whose calls are taken in log order.
// Lines of years before `first_year` may be passed over unread by the rules.
// `wanted` and `piece` are ScanLog's. A read failure ends the scan; the
// reader's status tells it.
Taken scan_calls(platform::DosTextReader& log, const maximus_log::CallingFilter& wanted,
                 size_t piece, CallRules& rules, const std::tm& now, int first_year,
                 ScanPath path);

}  // namespace board::call_scan

#endif  // BOARD_CALL_SCAN_H_
