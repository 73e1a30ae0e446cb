/*
 * Reads one user record by its number, unpacks its raw bytes into a UserRecord, and builds the
 * start-up notice, the cursor sequence and a pause. read_user_record clears the shared latch,
 * notes the DOS code of its file steps there, and unpacks only when the read gave code 0, so a
 * failed read leaves the destination as it was. A caller must take the code before the next read
 * clears it.
 */
#include "daily/bbs_unit.h"

#include <time.h>

#include <cstring>

#include "platform/record_file.h"

namespace daily {
namespace {

// The stored message: character i (from 1) is kept as its code plus i, so
// that it does not stand in the program file as plain text.
constexpr unsigned char kStoredMessage[] = {
    0x55, 0x6a, 0x64, 0x72, 0x70, 0x79, 0x27, 0x7c, 0x78, 0x2a, 0x70, 0x82, 0x72, 0x80,
    0x88, 0x30, 0x84, 0x8b, 0x86, 0x83, 0x85, 0x36, 0x8e, 0x80, 0x88, 0x3a, 0x8d, 0x91,
    0x8b, 0x91, 0x3f, 0x94, 0x89, 0x8b, 0x96, 0x44, 0x9a, 0x94, 0x90, 0x9c, 0x57};

std::string decoded_message() {
  std::string out;
  for (size_t i = 0; i < sizeof kStoredMessage; ++i) {
    // The index runs from 0 but the stored offset from 1, hence i + 1.
    out += static_cast<char>(kStoredMessage[i] - (i + 1));
  }
  return out;
}

std::string zero_cut(const unsigned char* field, size_t width, size_t keep) {
  const void* zero = std::memchr(field, 0, width);
  // A field without a zero byte counts as empty.
  size_t length = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - field) : 0;
  if (length > keep) length = keep;
  return std::string(reinterpret_cast<const char*>(field), length);
}

uint16_t word_at(const unsigned char* raw, size_t offset) {
  // The low byte comes first: bytes 0x48, 0x49 give 0x4948.
  return static_cast<uint16_t>(raw[offset] | (raw[offset + 1] << 8));
}

}  // namespace

IoLatch& io_latch() {
  static IoLatch latch;
  return latch;
}

void unpack_user_record(const unsigned char* raw, UserRecord* dst) {
  dst->name = zero_cut(raw, 36, 35);
  dst->location = zero_cut(raw + 36, 36, 35);
  for (size_t i = 0; i < dst->items.size(); ++i) dst->items[i] = word_at(raw, 72 + 2 * i);
  dst->text_112 = zero_cut(raw + 112, 16, 15);
  // The cast restores the sign: the word 0xfffe becomes -2.
  dst->call_count = static_cast<int16_t>(word_at(raw, 128));
  for (size_t i = 0; i < 6; ++i) dst->words_130[i] = word_at(raw, 130 + 2 * i);
  dst->last_call_date = zero_cut(raw + 142, 20, 19);
  for (size_t i = 0; i < 6; ++i) dst->words_162[i] = word_at(raw, 162 + 2 * i);
  dst->byte_174 = raw[174];
  dst->byte_175 = raw[175];
  dst->word_176 = word_at(raw, 176);
  dst->word_178 = word_at(raw, 178);
}

void read_user_record(std::string_view file_name, UserRecord* dst, uint16_t n) {
  IoLatch& latch = io_latch();
  latch.clear();
  platform::RecordFile file(kUserRecordSize);
  latch.note(file.open(file_name, platform::RecordFile::Mode::kRead).dos);
  if (!file.is_open()) return;
  int64_t records = 0;
  latch.note(file.size(&records).dos);
  if (n == 0 || n > records) {
    // The latch keeps its first failure, so it is emptied here to let kNoSuchRecord replace a code
    // noted by the size call.
    latch.clear();
    latch.note(kNoSuchRecord);
    file.close();
    return;
  }
  unsigned char raw[kUserRecordSize];
  // Records count from 1, so record 1 is at seek position 0.
  latch.note(file.seek(n - 1).dos);
  int read_code = file.read(raw).dos;
  latch.note(read_code);
  file.close();
  if (read_code == 0) unpack_user_record(raw, dst);
}

std::string cursor_to(int column, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f";
}

std::string start_notice(const std::tm& date) {
  // tm_year counts from 1900 and tm_mon from 0, so the day is 4 April 1988.
  if (date.tm_year != 88 || date.tm_mon != 3 || date.tm_mday != 4) return "";
  return "\nBBS interface unit version 1.03 for Opus-CBCS 1.0x, control file version 14\n\n" +
         decoded_message() + "\n\n";
}

void delay_ms(uint16_t ms) {
  if (ms == 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted nanosleep leaves the remaining time in ts, so the next round sleeps only the
  // rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace daily
