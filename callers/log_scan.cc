#include "callers/log_scan.h"

#include <array>

#include "platform/dos_path.h"
#include "platform/dos_text_reader.h"

namespace callers {
namespace {

using platform::starts_with_ignoring_case;

constexpr size_t kPieceSize = 254;
constexpr size_t kMessageColumn = 23;  // column 24, counted from 0
constexpr int32_t kYearMinutes = 535680;  // twelve months of 31 days
constexpr size_t kHeadSize = 14;       // columns 1-14: priority, day, month, hour, minute
constexpr std::string_view kCalling = "calling";
constexpr std::string_view kOffLine = "off-line.";

constexpr std::string_view kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The three letters of a month name, A-Z folded to a-z, as one number.
constexpr uint32_t month_key(std::string_view name) {
  uint32_t key = 0;
  for (size_t i = 0; i < 3; ++i) {
    char ch = name[i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    key = key << 8 | static_cast<unsigned char>(ch);
  }
  return key;
}

constexpr uint32_t kMonthKeys[12] = {
    month_key(kMonths[0]), month_key(kMonths[1]), month_key(kMonths[2]),  month_key(kMonths[3]),
    month_key(kMonths[4]), month_key(kMonths[5]), month_key(kMonths[6]),  month_key(kMonths[7]),
    month_key(kMonths[8]), month_key(kMonths[9]), month_key(kMonths[10]), month_key(kMonths[11])};

constexpr std::array<int, 32> month_slots() {
  std::array<int, 32> slots{};
  for (int i = 0; i < 12; ++i) slots[((kMonthKeys[i] >> 8) + kMonthKeys[i]) & 31] = i + 1;
  return slots;
}
constexpr std::array<int, 32> kMonthBySlot = month_slots();

std::string_view message_text(std::string_view line) {
  return line.size() > kMessageColumn ? line.substr(kMessageColumn) : std::string_view();
}

// Reads a decimal number from the two characters at `index` alone, the way
// atoi reads them: leading blanks and a sign allowed, ending at a non-digit.
int two_column_number(std::string_view line, size_t index) {
  std::string_view field = index < line.size() ? line.substr(index, 2) : std::string_view();
  if (field.size() == 2) {  // the usual " 5" and "05", without a branch on which
    unsigned tens = static_cast<unsigned char>(field[0]) - '0';
    unsigned ones = static_cast<unsigned char>(field[1]) - '0';
    bool blank = field[0] == ' ';
    if (ones <= 9 && (tens <= 9 || blank)) return static_cast<int>((blank ? 0 : tens) * 10 + ones);
  }
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  int value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  return negative ? -value : value;
}

std::string_view month_text(std::string_view line) {
  return line.size() > 5 ? line.substr(5, 3) : std::string_view();
}

bool is_calling_line(std::string_view line) {
  return !line.empty() && line[0] == '+' && message_text(line).find(kCalling) != std::string_view::npos;
}

// Returns true when the calling line's time lies inside the window. The log
// carries no year: a date later than now belongs to the year before.
bool inside_window(std::string_view line, const scan_window& w) {
  int month = month_number(month_text(line));
  if (month == 13) return false;
  int day = two_column_number(line, 2);
  int hour = two_column_number(line, 9);
  int minute = two_column_number(line, 12);
  int32_t stamp = minute_stamp(day, month, hour, minute, w.year);
  stamp -= stamp > w.current ? kYearMinutes : 0;  // the stamp of the year before
  return stamp >= w.start;
}

bool excluded(std::string_view message, const std::vector<std::string>& exclude_list) {
  for (const std::string& entry : exclude_list) {
    if (starts_with_ignoring_case(message, entry)) return true;
  }
  return false;
}

// Follows one call from its calling line to the line that closes it. The
// lines read here are used up. Returns true and fills `row` when it closed.
// Reads the next piece of the log into `view`; `copy` holds it when it had
// to be put together. Returns false at the end of the log.
bool next_piece(platform::DosTextReader& log, std::string* copy, std::string_view* view) {
  if (log.read_piece_view(view, kPieceSize)) return true;
  if (!log.read_piece(copy, kPieceSize)) return false;
  *view = *copy;
  return true;
}

bool find_closing_line(platform::DosTextReader& log, const std::vector<std::string>& exclude_list,
                       std::string* copy, call_row* row) {
  std::string_view line;
  while (next_piece(log, copy, &line)) {
    if (line.empty() || line[0] != '+') continue;
    std::string_view message = message_text(line);
    if (starts_with_ignoring_case(message, "Begin,")) return false;
    if (message.find(kOffLine) == std::string_view::npos) continue;
    if (excluded(message, exclude_list)) continue;
    if (!starts_with_ignoring_case(message, row->user_name)) continue;
    parse_closing_values(message, &row->calls_to_date, &row->time_online);
    row->day = two_column_number(line, 2);
    row->month = std::string(month_text(line));
    row->hour = two_column_number(line, 9);
    row->minute = two_column_number(line, 12);
    return true;
  }
  return false;
}

}  // namespace

int32_t minute_stamp(int day, int month, int hour, int minute, int year) {
  int64_t stamp = minute + 60LL * hour + 1440LL * day + 44640LL * month + 535680LL * (year - 1980);
  return static_cast<int32_t>(stamp);
}

scan_window fix_window(const std::tm& now, int32_t days) {
  scan_window w;
  w.year = now.tm_year + 1900;
  w.current = minute_stamp(now.tm_mday, now.tm_mon + 1, now.tm_hour, now.tm_min, w.year);
  w.start = static_cast<int32_t>(w.current - 1440LL * days);
  return w;
}

int month_number(std::string_view name) {
  if (name.size() != 3) return 13;
  uint32_t key = month_key(name);
  // The second and third letters, folded, tell the twelve names apart.
  int number = kMonthBySlot[((key >> 8) + key) & 31];
  return number != 0 && kMonthKeys[number - 1] == key ? number : 13;
}

void parse_closing_values(std::string_view message, std::string* calls_to_date,
                          std::string* time_online) {
  std::string_view text = message.substr(0, message.find(" Today="));
  size_t len = text.find("Len=");
  std::string_view online = len == std::string_view::npos ? std::string_view() : text.substr(len + 4);
  if (!online.empty() && online.back() == ',') online.remove_suffix(1);
  text = text.substr(0, text.find(", Len="));
  size_t calls = text.find("Calls=");
  *calls_to_date = calls == std::string_view::npos ? std::string() : std::string(text.substr(calls + 6));
  *time_online = std::string(online);
}

int32_t scan_log(platform::DosTextReader& log, const std::vector<std::string>& exclude_list,
                 const scan_window& window, const row_sink& sink) {
  int32_t count = 0;
  std::string copy;
  std::string_view line;
  call_row row;
  // Calling lines outside the window are passed over inside the reader,
  // judged by their first columns (priority, date and time) alone.
  const platform::DosTextReader::HeadFilter wanted = [&window](std::string_view head) {
    return head[0] == '+' && inside_window(head, window);
  };
  for (;;) {
    log.skip_lines_by_head(kCalling, kHeadSize, wanted, kPieceSize);
    if (!next_piece(log, &copy, &line)) break;
    if (!is_calling_line(line) || !inside_window(line, window)) continue;
    std::string_view message = message_text(line);
    size_t at = message.find(kCalling);
    row.user_name = std::string(message.substr(0, at == 0 ? 0 : at - 1));
    if (find_closing_line(log, exclude_list, &copy, &row)) {
      sink(row);
      ++count;
    }
  }
  return count;
}

}  // namespace callers
