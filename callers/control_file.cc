#include "callers/control_file.h"

#include <limits>
#include <optional>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/dos_text_reader.h"

namespace callers {
namespace {

using platform::DosTextReader;
using platform::equal_ignoring_case;

bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void skip_space(DosTextReader& in) {
  while (is_space(in.peek())) in.get();
}

// Reads the next word, skipping white space before it; the white space that
// ends it stays unread. A word is kept to kWordCapacity characters; the rest
// is dropped. None at the end of the file.
std::optional<std::string> read_word(DosTextReader& in) {
  skip_space(in);
  if (in.peek() < 0) return std::nullopt;
  std::string word;
  for (int c = in.peek(); c >= 0 && !is_space(c); c = in.peek()) {
    if (word.size() < kWordCapacity) word.push_back(static_cast<char>(c));
    in.get();
  }
  return word;
}

// Reads the rest of the line, at most kRestOfLineCapacity characters with its
// end, as the board name or an exclude entry: leading blanks skipped, then
// only characters 32 to 127 kept, up to `capacity`. A line end alone gives an
// empty text; nothing at all left in the file gives none.
std::optional<std::string> read_rest_of_line(DosTextReader& in, size_t capacity) {
  std::string piece;
  if (!in.read_piece(&piece, kRestOfLineCapacity)) return std::nullopt;
  size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') ++i;
  std::string text;
  for (; i < piece.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(piece[i]);
    if (c >= 32 && c <= 127 && text.size() < capacity) text.push_back(static_cast<char>(c));
  }
  return text;
}

// Reads a signed decimal number after optional white space; a value beyond
// the 32-bit range is held at its limit. When the next characters are no
// number, nothing but the white space is consumed.
std::optional<int32_t> read_number(DosTextReader& in) {
  skip_space(in);
  int c = in.peek();
  bool negative = false;
  if (c == '+' || c == '-') {
    // A sign needs a digit after it to start a number.
    int64_t before = in.position();
    in.get();
    int next = in.peek();
    if (next < '0' || next > '9') {
      in.seek(before);
      return std::nullopt;
    }
    negative = c == '-';
    c = next;
  }
  if (c < '0' || c > '9') return std::nullopt;
  int64_t value = 0;
  for (c = in.peek(); c >= '0' && c <= '9'; c = in.peek()) {
    in.get();
    if (value <= std::numeric_limits<int32_t>::max()) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) value = std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// A count of 0 (the default) means one day and more than a week is a week; a
// negative count would put the window in the future, so it means one day too.
void bound_days(ControlSettings* s) {
  if (s->days <= 0) s->days = 1;
  if (s->days > 7) s->days = 7;
}

// The keywords whose value is the next word: where it goes, and how much of it.
struct WordSetting {
  const char* keyword;
  std::string ControlSettings::*setting;
  size_t capacity;
};

constexpr WordSetting kWordSettings[] = {
    {"maxlog", &ControlSettings::maxlog, kWordCapacity},
    {"callers", &ControlSettings::callers, kWordCapacity},
    {"c_header", &ControlSettings::c_header, kColourCapacity},
    {"c_system", &ControlSettings::c_system, kColourCapacity},
    {"c_table", &ControlSettings::c_table, kColourCapacity},
    {"c_line", &ControlSettings::c_line, kColourCapacity},
    {"c_data", &ControlSettings::c_data, kColourCapacity},
    {"c_name", &ControlSettings::c_name, kColourCapacity},
};

// Sets the setting of keyword `w` to the next word, cut to its capacity;
// unchanged at the end of the file. Returns false when `w` takes no word.
bool set_word(DosTextReader& in, std::string_view w, ControlSettings* s) {
  for (const WordSetting& ws : kWordSettings) {
    if (!equal_ignoring_case(w, ws.keyword)) continue;
    if (auto word = read_word(in)) s->*ws.setting = word->substr(0, ws.capacity);
    return true;
  }
  return false;
}

}  // namespace

void read_control_text(DosTextReader& in, ControlSettings* s) {
  while (auto word = read_word(in)) {
    const std::string& w = *word;
    if (set_word(in, w, s)) continue;
    if (equal_ignoring_case(w, "days")) {
      if (auto n = read_number(in)) s->days = *n;
    } else if (equal_ignoring_case(w, "system")) {
      if (auto text = read_rest_of_line(in, kBoardNameCapacity)) s->system = *text;
    } else if (equal_ignoring_case(w, "exclude")) {
      auto text = read_rest_of_line(in, kExcludeCapacity);
      if (text && s->exclude_list.size() < kExcludeEntries) s->exclude_list.push_back(*text);
    }
  }
  bound_days(s);
}

ControlSettings read_control_file(platform::IoStatus* unread) {
  ControlSettings settings;
  DosTextReader in(4096);
  platform::IoStatus opened = in.open(platform::resolve_dos_path(kControlFile));
  if (opened.ok()) {
    read_control_text(in, &settings);
  } else {
    bound_days(&settings);
    if (unread != nullptr) *unread = opened;
  }
  return settings;
}

}  // namespace callers
