// Fuzzes the unpacking of a user record: any 180 bytes give texts cut at
// their zero byte and to their capacity, never reaching past the record;
// what was unpacked packs into a record that unpacks the same.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "veskar/user_file.h"

namespace {

void check_text(const std::string& text, size_t capacity) {
  if (text.size() > capacity || text.find('\0') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < veskar::kUserRecordSize) return 0;
  // A copy of exactly the record's size, so that a read past it is caught.
  auto* raw = new unsigned char[veskar::kUserRecordSize];
  std::copy(data, data + veskar::kUserRecordSize, raw);
  veskar::UserRecord user;
  unpack_user_record(raw, &user);
  delete[] raw;
  check_text(user.name, 35);
  check_text(user.location, 35);
  check_text(user.text_112, 15);
  check_text(user.last_call_date, 19);
  if (user.call_count != static_cast<int16_t>(data[128] | data[129] << 8)) std::abort();
  if (user.word_178 != (data[178] | data[179] << 8)) std::abort();
  std::string packed = veskar::user_record_bytes(user);
  veskar::UserRecord again;
  unpack_user_record(reinterpret_cast<const unsigned char*>(packed.data()), &again);
  if (!(again == user)) std::abort();
  return 0;
}
