/*
 * Reads a control sequence in two steps: take() gathers the bytes before the final one, and
 * csi_parameters() turns that text into numbers.
 */
#include "terminal/csi.h"

namespace terminal {

CsiParser::Step CsiParser::take(uint8_t b) {
  if (b >= 0x40 && b <= 0x7E) {
    final_ = static_cast<char>(b);
    return Step::kDone;
  }
  bool allowed = (b >= 0x20 && b <= 0x3F) || (b == 0x7F && del_ == Del::kTaken);
  // The final byte has returned above, so a text of exactly limit_ bytes can still end.
  if (!allowed || text_.size() >= limit_) return Step::kBroken;
  text_.push_back(static_cast<char>(b));
  return Step::kMore;
}

CsiParameters csi_parameters(std::string_view text) {
  CsiParameters p;
  int value = CsiParameters::kAbsent;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (ch - '0');
      // Capped at every digit, so the product never passes 1000009 and cannot overflow.
      if (value > kCsiMaxValue) value = kCsiMaxValue;
    } else if (ch == ';') {
      p.values.push_back(value);
      value = CsiParameters::kAbsent;
    } else {
      p.plain = false;
    }
  }
  p.values.push_back(value);
  return p;
}

}  // namespace terminal
