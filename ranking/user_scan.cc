#include "ranking/user_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_path.h"

namespace ranking {
namespace {

constexpr size_t kRecordsPerRead = 64;

std::string right_aligned(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%*d", width, value);
  return buf;
}

// Opens the user file for reading. A file whose owner may not write it is
// read-only as DOS sees it and cannot be opened, as the board's own
// read-and-write open would fail; nothing is ever written to it here.
int open_user_file(const std::string& user_file, off_t* size) {
  int fd = open(platform::resolve_dos_path(user_file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) == 0) {
    close(fd);
    return -1;
  }
  *size = st.st_size;
  return fd;
}

// Reads exactly `want` bytes; returns 0 or a DOS error number (100 when the
// file ends early).
int read_exactly(int fd, char* out, size_t want) {
  size_t done = 0;
  while (done < want) {
    ssize_t n = read(fd, out + done, want - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return platform::dos_error_from_errno(errno, platform::IoKind::kRead);
    if (n == 0) return platform::kDosReadFault;
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

ScanResult scan_user_file(const std::string& user_file, std::string_view excluded_user,
                          UserTable* table, platform::Screen* screen) {
  ScanResult result;
  off_t size = 0;
  int fd = open_user_file(user_file, &size);
  if (fd < 0) {
    result.status = ScanStatus::kOpenFailed;
    return result;
  }
  off_t records = size / static_cast<off_t>(kRecordSize);
  if (records > kTableCapacity) {
    close(fd);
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
    int error = read_exactly(fd, buffer.data(), batch * kRecordSize);
    if (error != 0) {
      close(fd);
      result.status = ScanStatus::kIoError;
      result.io_error = error;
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
  if (close(fd) != 0) {
    result.status = ScanStatus::kIoError;
    result.io_error = platform::dos_error_from_errno(errno, platform::IoKind::kRead);
    return result;
  }
  screen->move_cursor(25, 8);
  screen->write(right_aligned(n, 3));
  screen->set_text_colour(10);
  screen->write_line();
  table->fill_to_ten();
  return result;
}

}  // namespace ranking
