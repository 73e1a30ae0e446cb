// A KeySource for unit tests: it gives a fixed list of keys, and throws
// std::runtime_error("no more keys") when asked for one more, so a form that
// reads too far fails its test instead of hanging. With an in-memory
// platform::Screen (built with no console) it drives the forms without a
// terminal:
//
//   platform::Screen screen(nullptr);
//   testing_support::KeyList keys;
//   keys.type("abc\x1b[D\r");              // bytes as a terminal sends them
//   keys.add(platform::extended_key(platform::kF1));
//   platform::edit_field(screen, keys, ...);
//   EXPECT_TRUE(keys.finished());
#ifndef TESTING_KEY_LIST_H_
#define TESTING_KEY_LIST_H_

#include <stdexcept>
#include <string_view>
#include <vector>

#include "terminal/keyboard.h"

namespace testing_support {

class KeyList : public platform::KeySource {
 public:
  KeyList() = default;
  explicit KeyList(std::string_view bytes) { type(bytes); }

  void add(platform::Key key) { keys_.push_back(key); }
  // Adds the keys a terminal sends as `bytes` (UTF-8 decoded), decoded the
  // way the keyboard decodes them; a trailing lone Esc counts as Esc.
  void type(std::string_view bytes) {
    platform::KeyDecoder decoder(true);
    decoder.feed(bytes);
    decoder.flush_held();
    platform::Key key;
    while (decoder.next(&key)) keys_.push_back(key);
  }
  // Returns true when every key has been read.
  bool finished() const { return at_ == keys_.size(); }

  platform::Key read_key() override {
    if (at_ >= keys_.size()) throw std::runtime_error("no more keys");
    return keys_[at_++];
  }
  bool key_ready() override { return at_ < keys_.size(); }

 private:
  std::vector<platform::Key> keys_;
  size_t at_ = 0;
};

}  // namespace testing_support

#endif  // TESTING_KEY_LIST_H_
