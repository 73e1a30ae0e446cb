// The board interface: the I/O error latch through which the program learns
// whether a file operation failed, the Maximus user file "User.BBS" and its
// 180-byte records, the ANSI console sequences, and the unit's start-up.
#ifndef DAILY_BBS_UNIT_H_
#define DAILY_BBS_UNIT_H_

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace daily {

// Keeps the first failure that nobody has taken yet; a later failure never
// overwrites it.
class IoLatch {
 public:
  // Notes a DOS result code: kept when it is a failure and none is pending.
  void note(int code) {
    if (code > 0 && code_ == 0) code_ = code;
  }
  // Returns the pending code (0 if none) and clears it.
  int take() {
    int code = code_;
    code_ = 0;
    return code;
  }
  void clear() { code_ = 0; }

 private:
  int code_ = 0;
};

// The one latch of the program.
IoLatch& io_latch();
// Returns the latched code, 0 if none, and clears it.
inline int take_io_error() { return io_latch().take(); }

constexpr size_t kUserRecordSize = 180;
// The code for a record number outside the user file.
constexpr int kNoSuchRecord = 220;

// One record of the user file, unpacked: texts cut at their zero byte and to
// their capacity, numbers copied bit for bit.
struct UserRecord {
  std::string name;                  // up to 35
  std::string location;              // up to 35
  std::array<uint16_t, 20> items{};  // ten 4-byte items, two words each
  std::string text_112;              // up to 15
  int16_t call_count = 0;
  std::array<uint16_t, 6> words_130{};
  std::string last_call_date;  // up to 19
  std::array<uint16_t, 6> words_162{};
  uint8_t byte_174 = 0;
  uint8_t byte_175 = 0;
  uint16_t word_176 = 0;
  uint16_t word_178 = 0;
};

// Unpacks the 180 bytes at `raw` into `dst`.
void unpack_user_record(const unsigned char* raw, UserRecord* dst);

// Reads record `n` (counted from 1) of the user file `file_name` into `dst`.
// The outcome is in the latch: the system's code when the file can't be
// opened, 220 when n is 0 or beyond the last whole record; `dst` is then
// unchanged. The file is opened for reading only and closed again.
void read_user_record(std::string_view file_name, UserRecord* dst, uint16_t n);

// Returns the ANSI sequence that puts the cursor at (column, row), from 1.
std::string cursor_to(int column, int row);
// Returns the ANSI sequences that put the cursor in its top left corner and
// clear the screen, as the DOS console driver did on a clear. The clear
// itself (ESC [2J) comes last, so what follows it is written right behind it.
inline std::string clear_screen() { return "\x1b[H\x1b[2J"; }

// Returns the notice that the unit writes when started on `date` (empty on
// every day but its release day).
std::string start_notice(const std::tm& date);

// Waits about `ms` milliseconds.
void delay_ms(uint16_t ms);

}  // namespace daily

#endif  // DAILY_BBS_UNIT_H_
