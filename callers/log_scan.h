// The scan of the Maximus system log for the calls of the last days: each
// calling line inside the window is followed to the line that closes the
// call, and the call is handed on as one row. One pass, constant memory.
#ifndef CALLERS_LOG_SCAN_H_
#define CALLERS_LOG_SCAN_H_

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "board/call_scan.h"
#include "board/maximus_log.h"

namespace platform {
class DosTextReader;
}

namespace callers {

// One listed call. Date and time are those of the line that closed the call;
// the values are the log's text, never converted.
struct CallRow {
  int day = 0;
  std::string month;  // the three characters as they stand in the log
  int hour = 0;
  int minute = 0;
  std::string user_name;
  std::string calls_to_date;
  std::string time_online;
};

using RowSink = std::function<void(const CallRow&)>;

// The stamp in minutes in which every month has 31 days.
using board::maximus_log::minute_stamp;

// The window of one run: calls whose calling line lies in [start, current].
struct ScanWindow {
  std::tm now{};        // the local time of the run
  int year = 1980;      // the current year
  int32_t current = 0;  // the stamp of now
  int32_t start = 0;    // the stamp `days` days before now
};

// Fixes the window for the local time `now` and a day count of 1 to 7.
ScanWindow fix_window(const std::tm& now, int32_t days);

// Reads the log from where it stands to its end and calls `sink` once for
// each call inside the window, in log order, as it is found: the year of
// every line is known before it is judged (board::call_scan), so a call of
// another year on the window's days starts no search. Returns the number
// of rows.
//
// kFast passes over the lines that cannot start a listed call in one vector
// pass and reads the others piece by piece; kPlain reads every line piece by
// piece, the plain reading that the fast one must always agree with.
using board::call_scan::ScanPath;
int32_t list_calls(platform::DosTextReader& log, const std::vector<std::string>& exclude_list,
                   const ScanWindow& window, const RowSink& sink, ScanPath path = ScanPath::kFast);

// Takes the calls to date and the time online from the message text of a
// closing line; each is empty when its marker is missing.
void parse_closing_values(std::string_view message, std::string* calls_to_date,
                          std::string* time_online);

}  // namespace callers

#endif  // CALLERS_LOG_SCAN_H_
