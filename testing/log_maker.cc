#include "testing/log_maker.h"

#include <cstdio>
#include <iterator>

namespace testing_support {
namespace {

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// `value` in two columns, blank-padded or with a leading zero.
std::string two_digits(int value, bool zero) {
  char buf[16];
  std::snprintf(buf, sizeof buf, zero ? "%02d" : "%2d", value);
  return buf;
}

}  // namespace

LogMaker::LogMaker(uint32_t seed, const LogPlan& plan)
    : rng_(seed), plan_(plan), end_of_text_(pick(4) == 0), month_(plan.month - 1), day_(plan.day) {}

std::string LogMaker::make(int lines) {
  std::string log;
  for (int i = 0; i < lines; ++i) {
    advance_clock();
    log += line();
  }
  if (pick(2) == 0) log += tail();
  return log;
}

std::tm LogMaker::now() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = month_;
  t.tm_mday = day_ + static_cast<int>(pick(3));
  bool late = pick(4) != 0;  // else some of the last day's calls lie ahead of it
  t.tm_hour = late ? 23 : static_cast<int>(pick(24));
  t.tm_min = late ? 59 : static_cast<int>(pick(60));
  return t;
}

void LogMaker::advance_clock() {
  if (plan_.clock == LogClock::kAroundTheDay) {
    line_day_ = pick(3) == 0 ? day_ - 1 + static_cast<int>(pick(3)) : day_;
    return;
  }
  uint32_t r = pick(200);
  if (r < 8 && ++day_ > 31) {
    day_ = 1;
    month_ = (month_ + 1) % 12;
  }
  if (r == 30) month_ = (month_ + 1 + static_cast<int>(pick(4))) % 12;
  if (r == 31) {  // a new year
    month_ = static_cast<int>(pick(3));
    day_ = 1 + static_cast<int>(pick(2));
  }
  if (r == 32) month_ = (month_ + 11) % 12;
  line_day_ = day_;
}

std::string LogMaker::line() {
  std::string text;
  switch (pick(50)) {
    case 0:
    case 1:
      text = "";  // the empty line between calls
      break;
    case 2: {  // around the piece size
      const uint32_t size = 253 + pick(4);
      text = std::string(size, pick(2) ? 'y' : ' ');
      break;
    }
    case 3: {  // "calling" early in a line, without a date before it
      const std::string date = " " + two_digits(line_day_, false) + " " + kMonths[month_];
      const std::string kEarly[] = {"calling", "calling at column one", date + " calling"};
      text = kEarly[pick(3)];
      break;
    }
    case 4:
    case 5:
      text = broken_line();
      break;
    default:
      text = head() + message();
  }
  if (pick(25) == 0 && !text.empty()) text.insert(pick(static_cast<uint32_t>(text.size())), "\r");
  // A byte 26 ends the text: at the end of a line's text or after its line end.
  const bool end_of_text = end_of_text_ && pick(80) == 0;
  const bool inside = pick(2) == 0;
  if (end_of_text && inside) text += '\x1a';
  text += pick(10) == 0 ? "\n" : "\r\n";
  if (end_of_text && !inside) text += '\x1a';
  return text;
}

// "P dd Mon hh:mm:ss NODE " with the priority, the columns and the node's
// length (which moves the message off column 24) sometimes odd.
std::string LogMaker::head() {
  // Mostly the priority of calls: a call is listed only when its line and
  // the line that closes it both bear it.
  static const char kPriority[] = "++++++++++++++++++++=! #:";
  static const char* const kNode[] = {"MAX1 ", "MAX1 ", "MAX1 ", "MAX1 ",  "MAX1 ",
                                      "MAX1 ", "MAX1 ", "MAX ",  "MAX12 ", "M "};
  // Early in a year, now and then a line of a node whose clock is still
  // in the last one: 31 December, late, about a day behind the others.
  late_node_ = month_ == 0 && line_day_ <= 2 && pick(3) == 0;
  const bool odd = pick(20) == 0;
  const int hour = late_node_ ? 18 + static_cast<int>(pick(6)) : static_cast<int>(pick(24));
  // One pick a statement, so that every compiler makes the same log of a seed.
  std::string out(1, kPriority[pick(std::size(kPriority) - 1)]);
  out += day_columns();
  out += " " + month_text();
  out += " " + two(hour, odd && pick(2));
  const int minute = static_cast<int>(pick(60));
  out += ":" + two(minute, odd && pick(2));
  return out + ":00 " + kNode[pick(10)];
}

// Columns 2-4: a blank and the day, or at times three odd ones, some of
// which hold the day in other columns.
std::string LogMaker::day_columns() {
  const int day = late_node_ ? 31 : line_day_;
  if (pick(12) != 0) return " " + two_digits(day, pick(2) != 0);
  const std::string dd = two_digits(day, true);
  const std::string kOdd[] = {"  5", " 5 ",    "+" + dd,  "0" + dd, "1" + dd,
                              " 1x", "-" + dd, "\r" + dd, "   ",    " -1",
                              " 99", " x5",    "  +",     " 7 ",    " \r5"};
  return kOdd[pick(std::size(kOdd))];
}

std::string LogMaker::two(int value, bool odd) {
  static const char* const kOdd[] = {"  ", "-1", "99", "x5", " +", "7 ", "\r5"};
  if (odd) return kOdd[pick(7)];
  return two_digits(value, pick(2) != 0);
}

// The clock's month, at times in other letter cases, no month at all, or
// (about the day) another month or one that starts a new year.
std::string LogMaker::month_text() {
  if (late_node_) return "Dec";
  std::string m = kMonths[month_];
  switch (pick(30)) {
    case 0:
      for (char& c : m) c = static_cast<char>(c & ~0x20);
      return m;
    case 1:
      for (char& c : m) c = static_cast<char>(c | 0x20);
      return m;
    case 2:
      return "Foo";
    case 3:
      return "M\rr";
    case 4: {
      if (plan_.clock != LogClock::kAroundTheDay) return m;
      const char* const kOther[] = {kMonths[(month_ + 11) % 12], kMonths[(month_ + 1) % 12], "Dec",
                                    "Jan"};
      return kOther[pick(4)];
    }
    default:
      return m;
  }
}

std::string LogMaker::name() {
  static const char* const kNames[] = {"Ann Lee", "sysop",  "SYSOP Two", "Sys Op",  "Bob",
                                       "Bob Ray", "Cy [x]", "Dee\x9b",   "ann lee", "Eve Ng"};
  return kNames[pick(std::size(kNames))];
}

std::string LogMaker::message() {
  std::string who = name();
  switch (pick(15)) {
    case 0:
    case 1:
    case 2:
    case 3: {
      caller_ = who;
      const uint32_t user = pick(3) == 0 ? pick(99) : pick(4);  // mostly users on file
      return who + " calling (U#=" + std::to_string(user) + ")";
    }
    case 4:
      return who + " not in userlist";
    case 5:
    case 6:
    case 7:
    case 14: {
      if (pick(4) != 0) who = caller_;
      const uint32_t calls = pick(500), length = pick(60), today = pick(60);
      return who + " off-line. Calls=" + std::to_string(calls) + ", Len=" + std::to_string(length) +
             ", Today=" + std::to_string(today);
    }
    case 8:
      return pick(2) ? "Begin, v3.01" : "Event 1";
    case 9:  // "calling" pushed to or across the end of the first piece
    {
      const std::string xs(220 + pick(40), 'x');
      return xs + " calling" + (pick(2) ? " (U#=1)" : "");
    }
    case 10:
      return who + " calling" + std::string(pick(2) ? 240 + pick(20) : 1000 + pick(3000), '.');
    case 11:
      return "recalling nothing, calling nobody";
    case 12:  // a stray CR in or after "calling"
      return who + (pick(3) == 0 ? " cal\rling" : " calling\r x");
    default:
      if (pick(2) == 0) return "Read messages in area " + std::to_string(pick(9));
      return "Event " + std::to_string(pick(1000));
  }
}

// A line shorter than a date, one that holds only part of a date or a date
// a node's clock put ahead, stray CRs and control bytes: the year count
// must take each as reading every line does.
std::string LogMaker::broken_line() {
  const std::string dd = two_digits(line_day_, false);
  const std::string mon = kMonths[month_];
  const std::string kBroken[] = {
      "a",
      "ab",
      "+",
      "abcd",
      " " + dd + " " + mon,
      "+ " + dd + " " + mon,
      "+ " + dd + " " + mon.substr(0, 2),
      "+ " + two_digits(line_day_ + 2, false) + " " + mon + " 10",
      "= 31 " + mon + " 23:00:00 MAX2 ahead",
      "\r \001\r Dec",
      "\r+ " + dd + " " + mon + " 10:00:00 MAX1 ",
      " \001\002 Dec\177",
      "+ " + dd + "\r" + mon,
      "\001\002\r",
  };
  return kBroken[pick(std::size(kBroken))];
}

// The last lines of a log, where the last dated line decides the year of
// the whole log: a date a node's clock put ahead, one that is not, then
// lines shorter than a date, each followed by a line that holds only part
// of one where a whole date's month would stand, and broken lines.
std::string LogMaker::tail() {
  const std::string mon = kMonths[month_];
  std::string out = "\r\n";  // the empty line after a call
  if (pick(2) == 0) out += "= 31 " + mon + " 23:00:00 MAX2 ahead\r\n";
  if (pick(2) == 0) {
    out +=
        "+ " + two_digits(day_, false) + " " + mon + (pick(2) ? " 10:00:00 MAX1 x" : "") + "\r\n";
  }
  for (uint32_t i = pick(4); i > 0; --i) {
    if (pick(2) == 0) {
      const uint32_t size = 1 + pick(4);
      out += std::string(size, 'a') + "\n" + std::string(4 - size, ' ') + mon + "\n";
    } else {
      out += broken_line() + (pick(3) == 0 ? "\n" : "\r\n");
    }
  }
  return out;
}

}  // namespace testing_support
