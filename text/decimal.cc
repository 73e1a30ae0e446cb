#include "text/decimal.h"

namespace text {

void append_decimal(std::string* out, int value, int width, char fill) {
  char digits[10];  // the largest int's ten, made from the end
  char* first = digits + sizeof digits;
  // The magnitude in unsigned arithmetic, so that INT_MIN has one too.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  size_t count = static_cast<size_t>(digits + sizeof digits - first);
  size_t used = count + (value < 0 ? 1 : 0);
  size_t pad =
      width > 0 && static_cast<size_t>(width) > used ? static_cast<size_t>(width) - used : 0;
  if (fill != '0') out->append(pad, ' ');
  if (value < 0) out->push_back('-');
  if (fill == '0') out->append(pad, '0');
  out->append(first, count);
}

}  // namespace text
