#include "text/utf8.h"

namespace text {
namespace {

// The length of the character a lead byte starts, and the range its second
// byte must fall in: narrower than 80-BF where the lead alone would allow an
// overlong form (E0, F0), a surrogate (ED) or a value past U+10FFFF (F4).
struct Lead {
  size_t length;
  uint8_t low;
  uint8_t high;
};

Lead lead_of(uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};  // C0, C1 (always overlong), F5-FF, continuation bytes
}

}  // namespace

Utf8Char decode_utf8(std::string_view bytes) {
  if (bytes.empty()) return {Utf8Status::kIncomplete, 0, 0};
  uint8_t b = static_cast<uint8_t>(bytes[0]);
  if (b < 0x80) return {Utf8Status::kValid, b, 1};
  Lead lead = lead_of(b);
  if (lead.length == 0) return {};
  uint32_t code_point = b & (0x7Fu >> lead.length);
  for (size_t i = 1; i < lead.length; ++i) {
    if (i >= bytes.size()) return {Utf8Status::kIncomplete, 0, 0};
    uint8_t c = static_cast<uint8_t>(bytes[i]);
    uint8_t low = i == 1 ? lead.low : 0x80;
    uint8_t high = i == 1 ? lead.high : 0xBF;
    if (c < low || c > high) return {};
    code_point = (code_point << 6) | (c & 0x3Fu);
  }
  return {Utf8Status::kValid, code_point, lead.length};
}

void append_utf8(std::string* out, uint32_t code_point) {
  if (code_point < 0x80) {
    out->push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace text
