// Today's callers list: the scan of the Maximus system log from the saved
// position, and the bytes of the display file the board shows.
#ifndef VESKAR_CALLERS_LIST_H_
#define VESKAR_CALLERS_LIST_H_

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "board/call_scan.h"
#include "platform/display_file.h"
#include "platform/dos_text_reader.h"
#include "terminal/console.h"
#include "veskar/io_latch.h"
#include "veskar/user_file.h"

namespace veskar {

// A day as the log gives it: no year.
struct LogDate {
  int day;    // 1-31
  int month;  // 1-12
};

// Returns the minutes online of a call from `start` to `end` ("hh:mm:ss"):
// started minutes, across midnight too; 0 when either time is impossible.
int32_t minutes_online(std::string_view start, std::string_view end);

// Returns the title line of a list, centred in 79 columns, and its rule of
// the title's length under it.
std::string title_lines(std::string_view title);

// Returns lines 1 to 7 of the list for the board `board_name`.
std::string callers_list_head(std::string_view board_name);
// Appends the row of one listed call to *row; texts from the log and the
// user file come in as they stand and are cleaned here.
void append_call_row(std::string* row, std::string_view caller, const UserRecord& user,
                     std::string_view logon, int32_t minutes);
// The bytes that end the list: an empty line and the byte 1.
inline std::string callers_list_tail() { return "\r\n\x01"; }

struct ScanInput {
  std::string_view sysop_name;  // call lines holding it are not listed
  std::string_view user_file;   // DOS-style name of User.BBS
  std::tm now;                  // the local time of the run: today
  board::call_scan::ScanPath path = board::call_scan::ScanPath::kFast;  // kPlain: for tests
};

// What a scan of the log found.
struct TodaysCalls {
  // The log offset of today's first call line of this year that is not the
  // sysop's, listed or not; empty when there is none.
  std::optional<int64_t> first_call;
  // How reading the log ended; a read failure ends the text, and the scan.
  platform::IoStatus read;
};

// Scans `log` from its current position to its end and writes one row per
// call of today to `list`, and the progress to `console`, as each is found.
// The log carries no year: the year of every line is known before it is
// judged (board::call_scan), so a line dated today of an earlier year starts
// no call. User records are read through `latch`.
TodaysCalls list_todays_calls(platform::DosTextReader& log, const ScanInput& in,
                              platform::DisplayFile& list, terminal::Console& console,
                              IoLatch* latch);

}  // namespace veskar

#endif  // VESKAR_CALLERS_LIST_H_
