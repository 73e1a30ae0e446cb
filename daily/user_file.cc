/*
 * Reads one fixed-size record, chosen by a number counted from 1, and unpacks its bytes into a
 * UserRecord. Each read opens and closes the file itself. Status codes go to the caller's latch,
 * which is cleared at the start, and the destination is written only after a read that returned 0.
 */
#include "daily/user_file.h"

#include <cstring>

#include "platform/coding.h"
#include "platform/record_file.h"

namespace daily {
namespace {

using platform::decode_fixed16;

std::string zero_cut(const unsigned char* field, size_t width, size_t keep) {
  // The search stops at `width`, so it cannot run on into the next field of the record.
  const void* zero = std::memchr(field, 0, width);
  // A field without a zero byte counts as empty.
  size_t length = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - field) : 0;
  if (length > keep) length = keep;
  return std::string(reinterpret_cast<const char*>(field), length);
}

}  // namespace

// `raw` must hold at least 180 bytes, as the last word starts at 178. The offsets are fixed: the
// items begin at 72 and have room for 20 words before the text at 112.
void unpack_user_record(const unsigned char* raw, UserRecord* dst) {
  dst->name = zero_cut(raw, 36, 35);
  dst->location = zero_cut(raw + 36, 36, 35);
  for (size_t i = 0; i < dst->items.size(); ++i) dst->items[i] = decode_fixed16(raw + 72 + 2 * i);
  dst->text_112 = zero_cut(raw + 112, 16, 15);
  dst->call_count = static_cast<int16_t>(decode_fixed16(raw + 128));
  for (size_t i = 0; i < 6; ++i) dst->words_130[i] = decode_fixed16(raw + 130 + 2 * i);
  dst->last_call_date = zero_cut(raw + 142, 20, 19);
  for (size_t i = 0; i < 6; ++i) dst->words_162[i] = decode_fixed16(raw + 162 + 2 * i);
  dst->byte_174 = raw[174];
  dst->byte_175 = raw[175];
  dst->word_176 = decode_fixed16(raw + 176);
  dst->word_178 = decode_fixed16(raw + 178);
}

void read_user_record(std::string_view file_name, UserRecord* dst, uint16_t n, IoLatch* latch) {
  latch->clear();
  platform::RecordFile file(kUserRecordSize);
  latch->note(file.open(file_name, platform::RecordFile::Mode::kRead).dos);
  if (!file.is_open()) return;
  int64_t records = 0;
  latch->note(file.size(&records).dos);
  if (n == 0 || n > records) {
    // Cleared first, so that the code noted next replaces what open and size left in the latch.
    // Testing n for 0 above also keeps n - 1 from going negative in the seek.
    latch->clear();
    latch->note(kNoSuchRecord);
    file.close();
    return;
  }
  unsigned char raw[kUserRecordSize];
  latch->note(file.seek(n - 1).dos);
  int read_code = file.read(raw).dos;
  latch->note(read_code);
  file.close();
  if (read_code == 0) unpack_user_record(raw, dst);
}

platform::IoStatus probe_user_file(std::string_view file_name) {
  platform::RecordFile file(kUserRecordSize);
  return file.open(file_name, platform::RecordFile::Mode::kRead);
}

}  // namespace daily
