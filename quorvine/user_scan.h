// Reading the Opus-CBCS user file "USER.DAT" (records of 1024 bytes) into
// the user table, with the progress line on the console.
#ifndef QUORVINE_USER_SCAN_H_
#define QUORVINE_USER_SCAN_H_

#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "quorvine/user_table.h"
#include "terminal/screen.h"

namespace quorvine {

enum class ScanStatus {
  kOk,
  kOpenFailed,    // missing, unreadable, not a regular file, or read-only (the DOS attribute)
  kTooManyUsers,  // more records than the table holds
  kIoError,       // a read failed after the open
};

struct ScanResult {
  ScanStatus status = ScanStatus::kOk;
  // Why the open or a later read failed (kOpenFailed, kIoError).
  platform::IoStatus io;
};

// Reads every record of the file named `user_file` (a DOS-style name) into
// `table`, shows the progress line on row 8, and fills up to ten users.
// REQUIRES: table is fresh (count 0, totals 0).
ScanResult scan_user_file(const std::string& user_file, std::string_view excluded_user,
                          UserTable* table, terminal::Screen* screen);

}  // namespace quorvine

#endif  // QUORVINE_USER_SCAN_H_
