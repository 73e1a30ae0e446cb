// The list of every user of the Maximus user file, as a display file.
#ifndef VESKAR_USER_LIST_H_
#define VESKAR_USER_LIST_H_

#include <string>
#include <string_view>

#include "platform/run_end.h"
#include "terminal/console.h"
#include "veskar/io_latch.h"
#include "veskar/settings.h"
#include "veskar/user_file.h"

namespace veskar {

// Returns lines 1 to 6 of the list for the board `board_name`.
std::string user_list_head(std::string_view board_name);
// Returns the row of one user; texts are cleaned here.
std::string user_row(const UserRecord& user);
// The bytes that end the list: an empty line, the byte 1 and a line end.
inline std::string user_list_tail() { return "\r\n\x01\r\n"; }

// Writes the user list named by `s` from every whole record of the user
// file, read through `latch`, showing progress on `console`. Returns
// bad_output's end when the list can't be created, a run-time error when it
// can't be written; the previous list then stays.
platform::RunEnd write_user_list(const Settings& s, terminal::Console& console, IoLatch* latch);

// Ends the run for a display file that cannot be created or would replace a
// file the run reads: the fixed line on `console` now, and `complaint`
// ("PATH: REASON") for standard error at the end.
platform::RunEnd bad_output(terminal::Console& console, std::string complaint);

}  // namespace veskar

#endif  // VESKAR_USER_LIST_H_
