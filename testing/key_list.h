// A KeySource for unit tests: it gives a fixed list of keys, and throws
// std::runtime_error("no more keys") when asked for one more, so a form that
// reads too far fails its test instead of hanging. With an in-memory
// terminal::Screen (built with no console) it drives the forms without a
// terminal:
//
//   terminal::Screen screen(nullptr);
//   testing_support::KeyList keys;
//   keys.type("abc\x1b[D\r");              // bytes as a terminal sends them
//   keys.add(terminal::extended_key(terminal::kF1));
//   terminal::edit_field(screen, keys, ...);
//   EXPECT_TRUE(keys.finished());
#ifndef TESTING_KEY_LIST_H_
#define TESTING_KEY_LIST_H_

#include <stdexcept>
#include <string_view>
#include <vector>

#include "terminal/keyboard.h"

namespace testing_support {

class KeyList : public terminal::KeySource {
 public:
  KeyList() = default;
  explicit KeyList(std::string_view bytes) { type(bytes); }

  void add(terminal::Key key) { keys_.push_back(key); }
  // Adds the keys a terminal sends as `bytes` (UTF-8 decoded), decoded the
  // way the keyboard decodes them; a trailing lone Esc counts as Esc.
  void type(std::string_view bytes) {
    terminal::KeyDecoder decoder(true);
    decoder.feed(bytes);
    decoder.flush_held();
    terminal::Key key;
    while (decoder.next(&key)) keys_.push_back(key);
  }
  // Returns true when every key has been read.
  bool finished() const { return at_ == keys_.size(); }

  terminal::Key read_key() override {
    if (at_ >= keys_.size()) throw std::runtime_error("no more keys");
    return keys_[at_++];
  }
  bool key_ready() override { return at_ < keys_.size(); }

 private:
  std::vector<terminal::Key> keys_;
  size_t at_ = 0;
};

}  // namespace testing_support

#endif  // TESTING_KEY_LIST_H_
