// The list of every user of the Maximus user file, as a display file.
#ifndef DAILY_USER_LIST_H_
#define DAILY_USER_LIST_H_

#include <string>
#include <string_view>

#include "daily/bbs_unit.h"
#include "daily/settings.h"
#include "platform/console.h"

namespace daily {

// Returns lines 1 to 6 of the list for the board `board_name`.
std::string user_list_head(std::string_view board_name);
// Returns the row of one user; texts are cleaned here.
std::string user_row(const UserRecord& user);
// The bytes that end the list: an empty line, the byte 1 and a line end.
inline std::string user_list_tail() { return "\r\n\x01\r\n"; }

enum class UserListResult { kWritten, kCannotCreate };

// Writes the user list named by `s` from every whole record of the user
// file, showing progress on `console`. A failed write ends the run with the
// run-time error report; the previous list then stays.
UserListResult write_user_list(const Settings& s, platform::Console& console);

}  // namespace daily

#endif  // DAILY_USER_LIST_H_
