// Control sequences as ECMA-48 shapes them (ESC [ ..., and the keyboard's
// like-shaped ESC O ...): parameter and intermediate bytes, then one final
// byte, and the numbers of the parameters. Read a byte at a time, so that a
// reader of a stream (bbsview's display files) and a reader of a buffer (the
// keyboard) share it. The one parser of CSI in the suite.
#ifndef TERMINAL_CSI_H_
#define TERMINAL_CSI_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

// Reads the body of one sequence, what follows its introducer.
class CsiParser {
 public:
  // What DEL (0x7F) before the final byte does.
  enum class Del {
    kBreaks,  // it ends the sequence unread, as any byte but a parameter or
              // intermediate byte (0x20-0x3F) does
    kTaken    // it is taken like a parameter byte (terminals ignore it there),
              // so that a sequence that means nothing is still read whole
  };
  enum class Step {
    kMore,    // the byte was taken; the sequence goes on
    kDone,    // the byte was the final byte: the sequence is whole
    kBroken,  // the byte was not taken: no sequence ends here
  };

  // `limit` is the most bytes taken before the final byte; one more breaks it.
  explicit CsiParser(Del del, size_t limit = std::numeric_limits<size_t>::max())
      : del_(del), limit_(limit) {}

  Step take(uint8_t b);
  // The bytes taken before the final byte.
  const std::string& text() const { return text_; }
  // The final byte, once kDone.
  char final_byte() const { return final_; }

 private:
  Del del_;
  size_t limit_;
  std::string text_;
  char final_ = 0;
};

// The numbers of a sequence's parameter text: "1;;25" is 1, absent, 25.
struct CsiParameters {
  static constexpr int kAbsent = -1;
  // Never empty: "" is one absent parameter. Each at most kMaxValue.
  std::vector<int> values;
  // True when the text held nothing but digits and ';' (no private leader
  // such as '?', no sub-parameter, no intermediate byte).
  bool plain = true;

  // Returns parameter `i`, or `otherwise` when it is absent or not given.
  int value(size_t i, int otherwise) const {
    return i < values.size() && values[i] != kAbsent ? values[i] : otherwise;
  }
};

// Larger numbers are taken as this.
constexpr int kCsiMaxValue = 100000;

CsiParameters csi_parameters(std::string_view text);

}  // namespace terminal

#endif  // TERMINAL_CSI_H_
