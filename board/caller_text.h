// Text that callers choose (names, locations, values from the system log)
// must never become a board command on its way into a display file.
#ifndef BOARD_CALLER_TEXT_H_
#define BOARD_CALLER_TEXT_H_

#include <string>
#include <string_view>

namespace board {

// Returns `text` with every byte 0-31 and 127 written as a blank.
std::string blank_controls(std::string_view text);

// Returns `text` for a MECCA file: control bytes as blanks and each `[`
// doubled, which MECCA shows as one `[`.
std::string escape_mecca(std::string_view text);

// The same two, appended to *out: for rows made in one buffer.
void append_blanked(std::string* out, std::string_view text);
void append_escaped_mecca(std::string* out, std::string_view text);

}  // namespace board

#endif  // BOARD_CALLER_TEXT_H_
