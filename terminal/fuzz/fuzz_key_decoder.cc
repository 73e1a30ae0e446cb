// Fuzzes the key decoder: bytes fed in arbitrary slices, with keys taken
// between the slices, must give the keys the same bytes give fed whole, once
// the held bytes are flushed at the end.
//
// Input: byte 0 says whether the terminal is UTF-8 (bit 0) and seeds the
// slice lengths; the rest are the bytes the terminal sent.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

#include "terminal/keyboard.h"

namespace {

void take_keys(terminal::KeyDecoder* decoder, std::vector<terminal::Key>* keys) {
  terminal::Key key;
  while (decoder->next(&key)) keys->push_back(key);
  if (decoder->has_key()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  bool utf8 = (data[0] & 1) != 0;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  terminal::KeyDecoder whole(utf8);
  std::vector<terminal::Key> whole_keys;
  whole.feed(bytes);
  take_keys(&whole, &whole_keys);
  whole.flush_held();
  take_keys(&whole, &whole_keys);
  if (whole.holding()) std::abort();

  terminal::KeyDecoder sliced(utf8);
  std::vector<terminal::Key> sliced_keys;
  std::minstd_rand slice_length(data[0]);
  for (size_t at = 0; at < bytes.size();) {
    size_t n = 1 + slice_length() % 8;
    sliced.feed(bytes.substr(at, n));
    at += n;
    take_keys(&sliced, &sliced_keys);
  }
  sliced.flush_held();
  take_keys(&sliced, &sliced_keys);

  if (sliced_keys != whole_keys) std::abort();
  return 0;
}
