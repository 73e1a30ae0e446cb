#include "text/decimal.h"

namespace text {

void append_decimal(std::string* out, int value, int width, char fill) {
  char digits[10];  // the ten of the largest int, lowest first
  int count = 0;
  // The magnitude in unsigned arithmetic, so that INT_MIN has one too.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int used = count + (value < 0 ? 1 : 0);
  size_t pad = width > used ? static_cast<size_t>(width - used) : 0;
  if (fill != '0') out->append(pad, ' ');
  if (value < 0) out->push_back('-');
  if (fill == '0') out->append(pad, '0');
  while (count > 0) out->push_back(digits[--count]);
}

}  // namespace text
