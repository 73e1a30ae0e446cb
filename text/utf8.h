// UTF-8 as the programs meet it: keys typed on a UTF-8 terminal and
// arguments given under a UTF-8 locale. Both go through the one strict
// decoder here, so the same bytes mean the same wherever they arrive.
#ifndef TEXT_UTF8_H_
#define TEXT_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

enum class Utf8Status {
  kValid,       // a whole character
  kInvalid,     // the first byte starts no UTF-8 character
  kIncomplete,  // the bytes end inside a character that more bytes may complete
};

struct Utf8Char {
  Utf8Status status = Utf8Status::kInvalid;
  uint32_t code_point = 0;  // when valid
  size_t length = 0;        // bytes the character takes, when valid
};

// Decodes the character that `bytes` begin with, in the shortest form only:
// overlong forms, surrogates (U+D800-DFFF), values past U+10FFFF, stray
// continuation bytes and the leads F5-FF are invalid. A byte below 128 is a
// character of its own. Empty `bytes` are incomplete.
Utf8Char decode_utf8(std::string_view bytes);

// Appends `code_point` (at most U+10FFFF) to `out` as UTF-8.
void append_utf8(std::string* out, uint32_t code_point);

}  // namespace text

#endif  // TEXT_UTF8_H_
