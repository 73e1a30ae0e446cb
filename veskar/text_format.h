// Text helpers shared by both lists and the setup form: padding, centring,
// trimming, numbers and the time-of-day parse. Texts are code page 437 bytes.
#ifndef VESKAR_TEXT_FORMAT_H_
#define VESKAR_TEXT_FORMAT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veskar {

// Returns `text` filled on the right with `fill` to `width`; a text that is
// already as wide or wider comes back unchanged (nothing is ever cut).
std::string pad_right(std::string_view text, size_t width, char fill = ' ');
// Returns `text` with blanks in front so that it ends at `width`.
std::string pad_left(std::string_view text, size_t width);
// Returns `text` centred in exactly `width` columns (the odd blank goes to
// the right), or unchanged when it is not shorter than `width`.
std::string center(std::string_view text, size_t width);
// Returns `text` without the bytes 0-32 at both ends.
std::string trim(std::string_view text);
// Returns the signed 16-bit decimal number in `text` (blanks around it
// allowed), or nothing when it is not one.
std::optional<int16_t> to_int(std::string_view text);
// Returns `text` upper-cased: a-z, and the small accented letters of code
// page 437 as their capital, or the plain capital where it has none.
std::string upper_case(std::string_view text);

// Returns the `count` characters of `text` from position `first` on (counted
// from 1), as far as the text reaches; empty for a count below 1.
std::string_view copy_text(std::string_view text, int first, int count);

// Returns the time of day in `text`, read by the picture (h, m and s mark the
// hours, minutes and seconds; t an A/P marker, e its M), in seconds since
// midnight, or -1 for an impossible time. A text whose length differs from
// the picture's reads as 0 (midnight).
int32_t parse_time(std::string_view picture, std::string_view text);

// Returns the decimal text of `value`.
std::string decimal(int64_t value);

}  // namespace veskar

#endif  // VESKAR_TEXT_FORMAT_H_
