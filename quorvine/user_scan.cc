#include "quorvine/user_scan.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "text/decimal.h"

namespace quorvine {
namespace {

constexpr size_t kRecordsPerRead = 64;

std::string right_aligned(int value, int width) {
  std::string text;
  text::append_decimal(&text, value, width);
  return text;
}

// Opens the user file for reading only: nothing is ever written to it, so a
// read-only user file (chmod 444, a copy of the board's) is read as any
// other. Only a regular file is a user file: the open cannot block on a
// FIFO or device and refuses them.
platform::IoStatus open_user_file(const std::string& user_file, platform::RecordFile* file) {
  return file->open(user_file, platform::RecordFile::Mode::kRead);
}

}  // namespace

ScanResult scan_user_file(const std::string& user_file, std::string_view excluded_user,
                          UserTable* table, terminal::Screen* screen) {
  ScanResult result;
  platform::RecordFile file(kRecordSize);
  int64_t records = 0;
  result.io = open_user_file(user_file, &file);
  if (result.io.ok()) result.io = file.size(&records);
  if (!result.io.ok()) {
    result.status = ScanStatus::kOpenFailed;
    return result;
  }
  if (records > kTableCapacity) {
    result.status = ScanStatus::kTooManyUsers;
    return result;
  }
  int n = static_cast<int>(records);

  screen->move_cursor(3, 8);
  screen->write_line("Reading User list ...     (" + std::to_string(n) + " users)");
  screen->set_text_colour(15);

  std::vector<char> buffer(kRecordsPerRead * kRecordSize);
  for (int i = 0; i < n;) {
    size_t batch = std::min<size_t>(kRecordsPerRead, static_cast<size_t>(n - i));
    if (result.io = file.read_records(buffer.data(), batch); !result.io.ok()) {
      result.status = ScanStatus::kIoError;
      return result;
    }
    for (size_t b = 0; b < batch; ++b, ++i) {
      table->add_record(std::string_view(buffer.data() + b * kRecordSize, kRecordSize),
                        excluded_user);
      if (i % 15 == 0) {
        screen->move_cursor(25, 8);
        screen->write(right_aligned(i, 3));
      }
    }
  }
  if (platform::IoStatus closed = file.close(); !closed.ok()) {
    result.status = ScanStatus::kIoError;
    result.io = platform::IoStatus::FromErrno(closed.error, platform::IoKind::kRead);
    return result;
  }
  screen->move_cursor(25, 8);
  screen->write(right_aligned(n, 3));
  screen->set_text_colour(10);
  screen->write_line();
  table->fill_to_ten();
  return result;
}

}  // namespace quorvine
