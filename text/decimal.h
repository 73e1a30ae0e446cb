// Whole numbers as decimal text, appended to a buffer that is reused: the
// bytes printf's "%*d" and "%0*d" give, without a format string.
#ifndef TEXT_DECIMAL_H_
#define TEXT_DECIMAL_H_

#include <string>

namespace text {

// Appends `value` right-aligned in `width` columns: padded with blanks
// before a minus sign, or with zeros after it when `fill` is '0'. A wider
// number keeps every digit.
void append_decimal(std::string* out, int value, int width, char fill = ' ');

}  // namespace text

#endif  // TEXT_DECIMAL_H_
