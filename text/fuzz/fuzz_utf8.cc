// Fuzzes the UTF-8 decoder: every character it accepts is a scalar value in
// its shortest form, encodes back to exactly the bytes it was read from, and
// every shorter part of it is incomplete; every scalar value taken from the
// input encodes to a character that decodes back to it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/utf8.h"

using text::Utf8Status;

namespace {

void check_decoded(std::string_view rest) {
  text::Utf8Char c = text::decode_utf8(rest);
  if (c.status == Utf8Status::kIncomplete) {
    // Only the end of the bytes can leave a character unfinished.
    if (rest.empty()) return;
    if (rest.size() >= 4 || static_cast<uint8_t>(rest[0]) < 0xC2) std::abort();
    return;
  }
  if (c.status != Utf8Status::kValid) return;
  if (c.length < 1 || c.length > 4 || c.length > rest.size()) std::abort();
  if (c.code_point > 0x10FFFF || (c.code_point >= 0xD800 && c.code_point <= 0xDFFF)) std::abort();
  std::string encoded;
  text::append_utf8(&encoded, c.code_point);
  if (encoded != rest.substr(0, c.length)) std::abort();
  for (size_t n = 0; n < c.length; ++n) {
    if (text::decode_utf8(rest.substr(0, n)).status != Utf8Status::kIncomplete) std::abort();
  }
}

void check_encoded(uint32_t code_point) {
  std::string encoded;
  text::append_utf8(&encoded, code_point);
  text::Utf8Char c = text::decode_utf8(encoded);
  if (c.status != Utf8Status::kValid || c.code_point != code_point || c.length != encoded.size())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (size_t at = 0; at < bytes.size(); ++at) check_decoded(bytes.substr(at));
  check_decoded(std::string_view());
  for (size_t at = 0; at + 4 <= size; at += 4) {
    uint32_t v = (uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 |
                  uint32_t{data[at + 3]} << 24) %
                 0x110000;
    if (v < 0xD800 || v > 0xDFFF) check_encoded(v);
  }
  return 0;
}
