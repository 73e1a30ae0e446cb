// The Maximus user file "User.BBS": 180-byte records, one per user, read
// one record at a time while the board software may have the file open.
#ifndef VESKAR_USER_FILE_H_
#define VESKAR_USER_FILE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/record_file.h"
#include "veskar/io_latch.h"

namespace veskar {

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

  bool operator==(const UserRecord&) const = default;
};

// Unpacks the 180 bytes at `raw` into `dst`.
void unpack_user_record(const unsigned char* raw, UserRecord* dst);
// Packs `src` into the 180 bytes at `raw`, the other way: each text cut to
// its capacity and followed by zeros to the end of its field, numbers
// little-endian. A record packed from what was unpacked unpacks the same.
void pack_user_record(const UserRecord& src, unsigned char* raw);
// Returns the 180 bytes of `src`, as they stand in the file.
std::string user_record_bytes(const UserRecord& src);

// The user file held open for a run of reads (today's callers list reads one
// record a call): opened once for reading, by the path rules and checks of
// every open, then each record read with one read of the system, so a record
// that the board adds meanwhile is found. Not safe to share between threads.
class UserFile {
 public:
  // Opens the user file `file_name` for reading. Returns how the open ended;
  // when it failed, every read gives its code.
  platform::IoStatus open(std::string_view file_name);
  // Reads record `n` (counted from 1) into `dst`. The outcome is in `latch`,
  // cleared first: the open's code when the file could not be opened, the
  // system's when the read fails, 220 when n is 0 or beyond the last whole
  // record; `dst` is then unchanged.
  void read(UserRecord* dst, uint16_t n, IoLatch* latch) const;

 private:
  platform::RecordFile file_{kUserRecordSize};
  int open_code_ = platform::kDosFileNotOpen;
};

// Reads record `n` of the user file `file_name` as UserFile::read does,
// the file opened for that read only and closed again.
void read_user_record(std::string_view file_name, UserRecord* dst, uint16_t n, IoLatch* latch);

// Returns how opening the user file `file_name` for reading ends, without
// reading it: a device or FIFO there is refused, and its records then read
// as missing ones.
platform::IoStatus probe_user_file(std::string_view file_name);

}  // namespace veskar

#endif  // VESKAR_USER_FILE_H_
