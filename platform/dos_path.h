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

// Returns `text` with a backslash appended, unless it is empty or already
// ends with a separator (backslash or slash) or a colon: directory settings
// end with one.
std::string add_backslash(std::string_view text);

}  // namespace platform

#endif  // PLATFORM_DOS_PATH_H_
