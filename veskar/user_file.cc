/*
 * Converts user records between their fixed byte layout and UserRecord, and reads them from a file
 * by number. One table of text fields and one set of offsets serve both unpack_user_record and
 * pack_user_record, so the two directions stay in step. UserFile keeps the result of open, and
 * each read reports it through the caller's latch, so a failed open shows up at the read.
 */
#include "veskar/user_file.h"

#include <algorithm>
#include <cstring>

#include "board/coding.h"
#include "platform/record_file.h"

namespace veskar {
namespace {

using board::decode_fixed16;
using board::encode_fixed16;

// The texts: a field of `width` bytes holds up to width - 1 characters and
// the zero byte that ends them.
struct TextField {
  std::string UserRecord::*text;
  size_t at;
  size_t width;
};
// Offsets and widths are the stored layout; changing one moves where existing records are read and
// written.
constexpr TextField kTextFields[] = {
    {&UserRecord::name, 0, 36},
    {&UserRecord::location, 36, 36},
    {&UserRecord::text_112, 112, 16},
    {&UserRecord::last_call_date, 142, 20},
};
constexpr size_t kItemsAt = 72;
constexpr size_t kCallCountAt = 128;
constexpr size_t kWords130At = 130;
constexpr size_t kWords162At = 162;

// Sets *text to the field's text; assigned, so a record read again keeps its buffers.
void zero_cut(const unsigned char* field, size_t width, size_t keep, std::string* text) {
  const void* zero = std::memchr(field, 0, width);
  // A field without a zero byte counts as empty.
  size_t length = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - field) : 0;
  // The length is found before the cut, so `keep` can only shorten the text.
  if (length > keep) length = keep;
  text->assign(reinterpret_cast<const char*>(field), length);
}

template <size_t N>
void decode_words(const unsigned char* at, std::array<uint16_t, N>* words) {
  for (size_t i = 0; i < N; ++i) (*words)[i] = decode_fixed16(at + 2 * i);
}

template <size_t N>
void encode_words(unsigned char* at, const std::array<uint16_t, N>& words) {
  for (size_t i = 0; i < N; ++i) encode_fixed16(at + 2 * i, words[i]);
}

}  // namespace

// `raw` must hold at least 180 bytes, as the last word sits at 178 and 179.
void unpack_user_record(const unsigned char* raw, UserRecord* dst) {
  for (const TextField& f : kTextFields) {
    zero_cut(raw + f.at, f.width, f.width - 1, &(dst->*f.text));
  }
  decode_words(raw + kItemsAt, &dst->items);
  // The count is stored as an unsigned word and cast to get its sign back; pack_user_record casts
  // the other way.
  dst->call_count = static_cast<int16_t>(decode_fixed16(raw + kCallCountAt));
  decode_words(raw + kWords130At, &dst->words_130);
  decode_words(raw + kWords162At, &dst->words_162);
  dst->byte_174 = raw[174];
  dst->byte_175 = raw[175];
  dst->word_176 = decode_fixed16(raw + 176);
  dst->word_178 = decode_fixed16(raw + 178);
}

void pack_user_record(const UserRecord& src, unsigned char* raw) {
  for (const TextField& f : kTextFields) {
    const std::string& text = src.*f.text;
    // One byte is held back for the ending zero, so a 40-character name is stored as its first 35.
    size_t length = std::min(text.size(), f.width - 1);
    std::memcpy(raw + f.at, text.data(), length);
    // Clears the whole rest of the field, so no bytes of an earlier, longer text remain in a
    // reused buffer.
    std::memset(raw + f.at + length, 0, f.width - length);
  }
  encode_words(raw + kItemsAt, src.items);
  encode_fixed16(raw + kCallCountAt, static_cast<uint16_t>(src.call_count));
  encode_words(raw + kWords130At, src.words_130);
  encode_words(raw + kWords162At, src.words_162);
  raw[174] = src.byte_174;
  raw[175] = src.byte_175;
  encode_fixed16(raw + 176, src.word_176);
  encode_fixed16(raw + 178, src.word_178);
}

std::string user_record_bytes(const UserRecord& src) {
  std::string bytes(kUserRecordSize, '\0');
  pack_user_record(src, reinterpret_cast<unsigned char*>(bytes.data()));
  return bytes;
}

platform::IoStatus UserFile::open(std::string_view file_name) {
  platform::IoStatus opened = file_.open(file_name, platform::RecordFile::Mode::kRead);
  // Kept because read checks this code before it touches the file.
  open_code_ = opened.dos;
  return opened;
}

// Reads record `n`, counted from 1. On any failure `dst` keeps its former contents and the latch
// receives the code.
void UserFile::read(UserRecord* dst, uint16_t n, IoLatch* latch) const {
  latch->clear();
  int code = open_code_;
  unsigned char raw[kUserRecordSize];
  bool whole = false;
  // Record 0 is refused before the subtraction below, which would turn it into -1. An open error
  // takes precedence over a bad number.
  if (code == 0 && n == 0) code = kNoSuchRecord;
  if (code == 0) code = file_.read_at(n - 1, raw, &whole).dos;
  // A partly read record is reported like a missing one, so the unfilled part of `raw` is never
  // unpacked.
  if (code == 0 && !whole) code = kNoSuchRecord;
  latch->note(code);
  if (code == 0) unpack_user_record(raw, dst);
}

void read_user_record(std::string_view file_name, UserRecord* dst, uint16_t n, IoLatch* latch) {
  UserFile file;
  // The returned status can be dropped here, because read passes the same code to the latch.
  file.open(file_name);
  file.read(dst, n, latch);
}

// Tries only the open and reads no record, so success says nothing about the file's contents.
platform::IoStatus probe_user_file(std::string_view file_name) {
  platform::RecordFile file(kUserRecordSize);
  return file.open(file_name, platform::RecordFile::Mode::kRead);
}

}  // namespace veskar
