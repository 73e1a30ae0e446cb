// The one scan of the Maximus system log for the calls a program lists,
// which both callers and veskar run. The log carries no year (see
// maximus_log::LogYears): a call is known to lie in the year it must lie in
// only once the whole log has been read, so the calls found are held, packed
// in one buffer, until then and handed back in log order. Which lines start
// a call, how a call is followed and what is kept of it are the program's:
// its CallRules. One pass, memory for the calls of the last years read only.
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
// the way, and, on the fast path, the lines that cannot start a wanted call
// passed over in one vector pass. Not to be shared between threads.
class ScanLog {
 public:
  // `piece`: the longest piece, or cut line, that the rules read.
  ScanLog(platform::DosTextReader& log, const maximus_log::CallingFilter& wanted, size_t piece)
      : log_(log), piece_(piece), pass_(years_, wanted, piece) {}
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

  const maximus_log::LogYears& years() const { return years_; }
  platform::DosTextReader& reader() { return log_; }

 private:
  platform::DosTextReader& log_;
  const size_t piece_;
  std::string copy_;  // a piece that had to be put together
  maximus_log::LogYears years_;
  maximus_log::CallingLinePass pass_;
};

// A call that may be listed, held until the end of the log tells its year.
struct FoundCall {
  int64_t year_index = 0;  // of its calling line (LogYears::year_index)
  int years_back = 0;      // the year it must lie in: 0 the current, 1 the one before
  int64_t offset = 0;      // where the rules say the call starts in the log
  std::string record;      // what the rules keep of the call
};

// Packs the numbers and texts of a record, in the order they are read back.
void put_number(std::string* record, int32_t value);
void put_text(std::string* record, std::string_view text);  // REQUIRES: size < 65536

// Reads back a record that put_number and put_text packed.
class RecordReader {
 public:
  explicit RecordReader(std::string_view record) : rest_(record) {}
  int32_t number();
  std::string_view text();

 private:
  std::string_view rest_;
};

// One program's part of the scan: what starts a call, and what becomes of it.
class CallRules {
 public:
  virtual ~CallRules() = default;

  enum class Step { kEnd, kNoCall, kCall };
  // Reads the next line or piece of `log`; when it starts a call that may be
  // listed, follows the call and fills `call` (kCall). kEnd at the end of the
  // log.
  virtual Step next(ScanLog& log, FoundCall* call) = 0;

  // Takes the record of a held call that lies in its year, in log order.
  virtual void take(std::string_view record) = 0;
};

// What the scan handed on.
struct Taken {
  int32_t count = 0;                    // the calls taken
  std::optional<int64_t> first_offset;  // the offset of the first of them
};

// kFast passes over the lines that cannot start a call in one vector pass;
// kPlain reads every line through the rules, the plain reading that the fast
// one must always agree with.
enum class ScanPath { kFast, kPlain };

// Reads `log` from where it stands to its end through `rules` and hands each
// call found that lies in its year (now's year less its years back) to
// rules.take, once the whole log has been read. `wanted` and `piece` are
// ScanLog's.
Taken scan_calls(platform::DosTextReader& log, const maximus_log::CallingFilter& wanted,
                 size_t piece, CallRules& rules, const std::tm& now, ScanPath path);

}  // namespace board::call_scan

#endif  // BOARD_CALL_SCAN_H_
