/*
 * Turns fixed-width code page 437 texts into padded, trimmed, upper-cased or numeric values, and
 * reads a time of day by a picture. The functions keep no state, and except for copy_text they
 * return values of their own. The most involved path is parse_time: it cuts both texts to one
 * limit, takes the hours, minutes and seconds through time_field, then lets the letters found by
 * marker_char correct or reject the hours.
 */
#include "veskar/text_format.h"

#include <cctype>

namespace veskar {
namespace {

constexpr size_t kTimeTextMax = 20;

// Small accented letters of code page 437 and their capitals.
struct CaseRow {
  unsigned char small;
  unsigned char capital;
};
constexpr CaseRow kUpper[] = {
    {129, 154}, {130, 144}, {132, 142}, {134, 143}, {135, 128}, {145, 146}, {148, 153},
    {164, 165}, {131, 'A'}, {133, 'A'}, {160, 'A'}, {166, 'A'}, {136, 'E'}, {137, 'E'},
    {138, 'E'}, {139, 'I'}, {140, 'I'}, {141, 'I'}, {161, 'I'}, {147, 'O'}, {149, 'O'},
    {162, 'O'}, {167, 'O'}, {150, 'U'}, {151, 'U'}, {163, 'U'}, {152, 'Y'},
};

char upper_char(char c) {
  // Plain char may be signed, which would make the bytes above 127 negative, so they would never
  // equal a table entry.
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 'a' + 'A');
  for (const CaseRow& row : kUpper) {
    if (row.small == u) return static_cast<char>(row.capital);
  }
  return c;
}

bool same_letter(char a, char letter) {
  // Only `a` is lowered, so `letter` has to be passed small. The cast keeps bytes above 127 valid
  // for tolower, which is undefined for most negative values.
  return std::tolower(static_cast<unsigned char>(a)) == letter;
}

// Returns the value of a time field: the text's characters under the
// picture's run of `letter` (either case), blanks left out; 0 when the
// field is absent or is not a number.
int32_t time_field(std::string_view picture, std::string_view text, char letter) {
  size_t at = 0;
  while (at < picture.size() && !same_letter(picture[at], letter)) ++at;
  // Equal lengths also keep text[i] in range below, because i runs over the picture.
  if (at == picture.size() || text.size() != picture.size()) return 0;
  std::string digits;
  for (size_t i = at; i < picture.size() && same_letter(picture[i], letter); ++i) {
    if (text[i] != ' ') digits += text[i];
  }
  if (digits.empty()) return 0;
  int32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    // Growth stops once six digits are reached, so a long run of digits cannot overflow and still
    // fails the range checks in parse_time.
    if (value < 100000) value = value * 10 + (c - '0');  // large stays out of range
  }
  return value;
}

// Returns the upper-cased text character under the picture's first small
// `marker`, 0 when the picture has none, or '?' when the text is too short.
char marker_char(std::string_view picture, std::string_view text, char marker) {
  size_t at = picture.find(marker);
  if (at == std::string_view::npos) return 0;
  if (at >= text.size()) return '?';
  return upper_char(text[at]);
}

}  // namespace

std::string pad_right(std::string_view text, size_t width, char fill) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), fill);
  return out;
}

std::string pad_left(std::string_view text, size_t width) {
  if (text.size() >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string center(std::string_view text, size_t width) {
  if (text.size() >= width) return std::string(text);
  // The division rounds down and pad_right adds the rest: 2 characters in 5 columns get 1 blank in
  // front and 2 behind.
  size_t left = (width - text.size()) / 2;
  return pad_right(std::string(left, ' ') + std::string(text), width);
}

std::string trim(std::string_view text) {
  // Compared as unsigned, since a signed char above 127 would count as below 32 and be trimmed.
  auto low = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  size_t b = 0, e = text.size();
  while (b < e && low(text[b])) ++b;
  while (e > b && low(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::optional<int16_t> to_int(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Tested after each digit, so value never exceeds 327689 and cannot overflow. 32768 itself
    // passes here because it is valid after a minus; the test after the sign is applied rejects it
    // as a positive number.
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 32767) return std::nullopt;
  return static_cast<int16_t>(value);
}

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_char(c);
  return out;
}

std::string_view copy_text(std::string_view text, int first, int count) {
  // The result is a view into the caller's text and is valid only as long as that text. Checking
  // `first` beforehand matters because substr throws when the start lies past the end; a count
  // that is too large is simply clipped.
  if (count < 1 || first < 1 || static_cast<size_t>(first) > text.size()) return {};
  return text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(count));
}

int32_t parse_time(std::string_view picture, std::string_view text) {
  // Both are cut before their lengths are compared, so two texts that differ only beyond 20
  // characters still match.
  picture = picture.substr(0, kTimeTextMax);
  text = text.substr(0, kTimeTextMax);
  int32_t hours = time_field(picture, text, 'h');
  int32_t minutes = time_field(picture, text, 'm');
  int32_t seconds = time_field(picture, text, 's');
  bool hours_ok = true;
  // A picture without the marker gives 0 and skips the 12-hour rules. The '?' of a short text
  // matches no accepted letter and makes the time impossible.
  if (char t = marker_char(picture, text, 't')) {
    // 01 PM becomes 13 and 12 PM stays 12, while 12 AM becomes 0.
    if (t == 'P') {
      if (hours < 12)
        hours += 12;
      else if (hours > 12)
        hours_ok = false;
    } else if (t == 'A' || t == ' ') {
      if (hours == 12)
        hours = 0;
      else if (hours == 0 || hours > 12)
        hours_ok = false;
    } else {
      hours_ok = false;
    }
  }
  if (char e = marker_char(picture, text, 'e')) {
    if (e != 'M' && e != ' ') hours_ok = false;
  }
  if (!hours_ok || hours > 23 || minutes > 59 || seconds > 59) return -1;
  return ((hours % 24) * 3600 + minutes * 60 + seconds) % 86400;
}

std::string decimal(int64_t value) { return std::to_string(value); }

}  // namespace veskar
