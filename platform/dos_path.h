// DOS-style file names on Linux: both `\` and `/` separate directories, and a
// component that does not exist with its exact letter case matches the entry
// of its directory that differs only in case (the first in byte order).
#ifndef PLATFORM_DOS_PATH_H_
#define PLATFORM_DOS_PATH_H_

#include <string>
#include <string_view>

namespace platform {

// Returns the Linux path for a DOS-style name: separators turned into `/`,
// and each component replaced by the existing entry that matches it ignoring
// the case of A-Z. Components that match nothing stay as written, so a file
// to be created gets its final name as written. A drive letter ("D:") is just
// a component that does not exist.
std::string resolve_dos_path(std::string_view name);

// Returns true when `a` and `b` are equal ignoring the case of A-Z only.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// Returns true when `text` begins with `prefix`, ignoring the case of A-Z.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix);

// Returns `text` with a separator appended, unless it is empty or already
// ends with a separator (backslash or slash) or a colon: directory settings
// end with one. The separator is the last one typed in `text`, a backslash
// when there is none.
std::string add_separator(std::string_view text);

// Returns true when `name` begins with a drive letter ("D:"), which names
// nothing on Linux.
bool has_drive_letter(std::string_view name);

// Returns the line that tells the sysop why a name failed when the setting
// `value` begins with a drive letter: "VALUE is a DOS path; on Linux set
// SETTING with HOW"; empty when it does not.
std::string dos_path_note(std::string_view value, std::string_view setting, std::string_view how);

}  // namespace platform

#endif  // PLATFORM_DOS_PATH_H_
