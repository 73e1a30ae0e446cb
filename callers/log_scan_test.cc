/*
 * Checks which calls list_calls hands on, and with what values, by feeding it small logs written
 * out in the tests. The line helpers make single log lines, closed_call and months string them
 * into calls and years, and scan writes the text to a temporary file, reads it back and gathers
 * the rows. No scan path is given, so the default fast scan runs here. A log line carries no year,
 * so each scan is given a fixed local time and the expected rows follow from it.
 */
#include "callers/log_scan.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/dos_text_reader.h"
#include "testing/local_time.h"
#include "testing/temp_dir.h"
#include "testing/text_row.h"

namespace callers {
namespace {

using testing_support::local_time;

// One log line: "+ dd Mon hh:mm:ss MAX1 message".
std::string line(const char* date_time, const std::string& message) {
  // The date and time must fill 15 characters, the day as "05" or " 4": with "+ " and " MAX1 "
  // that makes 23, so the message starts at column 24. The plus counts too, since a calling line
  // with a blank in its place starts no call.
  return std::string("+ ") + date_time + " MAX1 " + message + "\r\n";
}

// The user number reaches no row; a call and its end are matched by the name.
std::string call(const char* date_time, const std::string& name, int user) {
  return line(date_time, name + " calling (U#=" + std::to_string(user) + ")");
}

std::string off(const char* date_time, const std::string& name, const char* calls,
                const char* len) {
  // Today repeats the value of Len, so rows made from this line do not tell the two apart;
  // ClosingLineValues uses different numbers for that.
  return line(date_time, name + " off-line. Calls=" + calls + ", Len=" + len + ", Today=" + len);
}

// The count is what list_calls returned and the rows are what its sink received, kept apart so
// that a test can check either.
struct Scan {
  int32_t count = 0;
  std::vector<CallRow> rows;
};

// A list passed as `exclude` replaces the default, so a test that adds a name must repeat "sysop"
// to keep the sysop out.
Scan scan(const std::string& log, const std::tm& now, int32_t days,
          std::vector<std::string> exclude = {"sysop"}) {
  // Declared before the reader, so that the reader is destroyed first and the directory outlives
  // it.
  testing_support::TempDir dir;
  dir.write("max.log", log);
  platform::DosTextReader reader(96);  // small, so lines cross buffer refills
  EXPECT_TRUE(reader.open(dir.file("max.log")).ok());
  Scan s;
  // The sink gets a reference to the row, so it stores a copy for the checks that follow the scan.
  s.count = list_calls(reader, exclude, fix_window(now, days),
                       [&s](const CallRow& row) { s.rows.push_back(row); });
  return s;
}

// Keeps the order and the duplicates of the rows, so comparing names also checks log order and the
// number of calls.
std::vector<std::string> names(const Scan& s) {
  std::vector<std::string> out;
  for (const CallRow& r : s.rows) out.push_back(r.user_name);
  return out;
}

using Names = std::vector<std::string>;

TEST(LogScan, MinuteStampCountsEveryMonthAs31Days) {
  EXPECT_EQ(0, minute_stamp(0, 0, 0, 0, 1980));
  // A month argument of 1 adds 31 * 1440 = 44640 minutes and the day counts as given, 5 * 1440. A
  // year is twelve such months, 535680 minutes, counted from 1980, so 2026 adds 46 of them.
  EXPECT_EQ(44640 + 1440 * 5 + 60 * 14 + 32 + 535680 * 46, minute_stamp(5, 1, 14, 32, 2026));
}

TEST(LogScan, WindowBoundIsInclusive) {
  // Three days before 15 Mar 10:30 is 12 Mar 10:30. The stamp has no seconds, so 10:29:59 counts
  // as 10:29 and falls one minute short, while 10:30:00 is the bound itself and is listed. The
  // last call starts in the very minute of now, the other bound.
  std::string log =
      call("12 Mar 10:29:59", "Early Bird", 1) + off("12 Mar 10:40:00", "Early Bird", "3", "11") +
      call("12 Mar 10:30:00", "On Time", 2) + off("12 Mar 10:35:00", "On Time", "4", "5") +
      call("15 Mar 10:30:00", "Just Now", 3) + off("15 Mar 10:30:00", "Just Now", "5", "1");
  EXPECT_EQ((Names{"On Time", "Just Now"}), names(scan(log, local_time(2026, 3, 15, 10, 30), 3)));
}

TEST(LogScan, WindowAcrossMonthAndYearEnds) {
  struct Case {
    const char* when;
    std::tm now;
    int32_t days;
    bool listed;
  };
  // With 31-day months, 28 Feb 23:00 to 1 Mar 00:30 is 4 days less 22:30, or 4410 minutes, against
  // 1440 for one day. Seven days before 3 Jan 10:00 is 27 Dec 10:00, exactly on the bound, and 26
  // Dec 23:59 lies 601 minutes before it.
  const Case kCases[] = {
      // February counts as 31 days, so this is more than a day back.
      {"28 Feb 23:00:00", local_time(2026, 3, 1, 0, 30), 1, false},
      {"27 Dec 10:00:00", local_time(2026, 1, 3, 10, 0), 7, true},
      {"26 Dec 23:59:00", local_time(2026, 1, 3, 10, 0), 7, false},
      {"02 Jan 09:00:00", local_time(2026, 1, 3, 10, 0), 7,
       true},  // new January while it is early January
      {"31 Dec 23:00:00", local_time(2026, 1, 1, 0, 30), 1, true},
      {"16 Mar 10:00:00", local_time(2026, 3, 15, 10, 30), 7,
       false},  // last year's March, not tomorrow
      {"15 Xyz 10:00:00", local_time(2026, 3, 15, 10, 30), 7, false},  // no month
  };
  for (const Case& c : kCases) {
    std::string log = call(c.when, "A. User", 1) + off(c.when, "A. User", "1", "1");
    EXPECT_EQ(c.listed ? 1 : 0, scan(log, c.now, c.days).count) << c.when;
  }
}

// A task line on the 10th of every month from `first` to `last`, going on
// from December to January: the months of a log that runs on.
std::string months(int first, int last) {
  static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string out;
  // The test for `last` comes after the line is written, so months(1, 1) gives one January and
  // months(4, 3) gives twelve months, April to March. Both arguments must lie in 1 to 12, or the
  // loop would not end or would index outside the names.
  for (int m = first;; m = m % 12 + 1) {
    // The blank in the priority column keeps this line from starting a call even when the 10th
    // lies inside the window; it only moves the log's month on.
    out += std::string("  10 ") + kNames[m - 1] + " 12:00:00 MAX1 Read messages in area 1\r\n";
    if (m == last) break;
  }
  return out;
}

// Both lines carry the same stamp, so the date a row shows is also the date by which its call was
// judged.
std::string closed_call(const char* date_time, const std::string& name) {
  return call(date_time, name, 1) + off(date_time, name, "1", "1");
}

TEST(LogScan, OnlyTheCallsOfTheLastDaysOfTheirYear) {
  struct Case {
    const char* what;
    std::string log;
    std::tm now;
    int32_t days;
    Names listed;
  };
  // With seven days the window opens on 8 Mar 12:00, so 14 Mar fits it in any year and only the
  // year worked out for a line can keep an old call out.
  const std::tm mid_march = local_time(2026, 3, 15, 12, 0);
  // The year has to come from the order of the months. August to March goes back five months and
  // stays in the same year; October to March goes back seven and starts a new one. The reckoning
  // ends at the last line before a byte 26, which is why the call named "Last Year" is listed when
  // nothing after it is read. A last line ten minutes ahead of now must not move the log into the
  // year before.
  const Case kCases[] = {
      {"two years, the same date in each",
       closed_call("14 Mar 09:00:00", "Last Year") + months(4, 2) +
           closed_call("14 Mar 09:00:00", "This Year"),
       mid_march,
       7,
       {"This Year"}},
      {"five years, the same dates in each",
       closed_call("14 Mar 09:00:00", "Year 1") + months(4, 3) +
           closed_call("14 Mar 09:00:00", "Year 2") + months(4, 3) +
           closed_call("14 Mar 09:00:00", "Year 3") + months(4, 3) +
           closed_call("14 Mar 09:00:00", "Year 4") + months(4, 3) +
           closed_call("14 Mar 09:00:00", "Year 5") + closed_call("15 Mar 11:00:00", "Year 5b"),
       mid_march,
       7,
       {"Year 5", "Year 5b"}},
      {"December to January, one day",
       closed_call("31 Dec 23:00:00", "A Year Before") + months(1, 12) +
           closed_call("31 Dec 23:00:00", "Old Year") + closed_call("01 Jan 00:10:00", "New Year"),
       local_time(2027, 1, 1, 0, 30),
       1,
       {"Old Year", "New Year"}},
      {"December to January, seven days",
       closed_call("28 Dec 10:00:00", "A Year Before") + months(1, 12) +
           closed_call("26 Dec 23:59:00", "Too Early") +
           closed_call("27 Dec 10:00:00", "Old Year") + months(1, 1) +
           closed_call("02 Jan 09:00:00", "New Year"),
       local_time(2027, 1, 3, 10, 0),
       7,
       {"Old Year", "New Year"}},
      {"the last line lies in the year before",
       closed_call("29 Dec 10:00:00", "Two Years Back") + months(1, 11) +
           closed_call("29 Dec 10:00:00", "Last Days") +
           closed_call("30 Dec 18:00:00", "Last Call"),
       local_time(2027, 1, 2, 12, 0),
       7,
       {"Last Days", "Last Call"}},
      {"nodes interleaved around the end of a month",
       closed_call("31 Mar 23:50:00", "Node One") + line("01 Apr 00:00:10", "Given 60 minutes") +
           closed_call("31 Mar 23:59:00", "Node Two") + closed_call("01 Apr 00:05:00", "Node One"),
       local_time(2026, 4, 1, 0, 30),
       1,
       {"Node One", "Node Two", "Node One"}},
      {"nodes interleaved around the new year",
       closed_call("30 Dec 20:00:00", "Old Year") + line("01 Jan 00:00:30", "Given 60 minutes") +
           closed_call("31 Dec 23:59:50", "Node Two") + closed_call("01 Jan 00:05:00", "New Year"),
       local_time(2027, 1, 2, 12, 0),
       7,
       {"Old Year", "Node Two", "New Year"}},
      {"a clock set back five months is no new year",
       months(6, 8) + closed_call("14 Mar 09:00:00", "Set Back"),
       mid_march,
       7,
       {"Set Back"}},
      {"a gap of more than six months is a new year",
       closed_call("14 Mar 09:00:00", "Before The Gap") + months(4, 10) +
           closed_call("14 Mar 09:00:00", "After The Gap"),
       mid_march,
       7,
       {"After The Gap"}},
      {"lines without a month name change no year",
       closed_call("14 Mar 09:00:00", "Last Year") + months(4, 12) +
           "+ 10 Xyz 12:00:00 MAX1 odd\r\n" + months(1, 2) +
           closed_call("14 Mar 09:00:00", "This Year"),
       mid_march,
       7,
       {"This Year"}},
      // A call of an earlier year on the window's days starts no search that
      // would use up this year's calls: the sysop's (excluded), a caller's
      // that never closed, an excluded caller's.
      {"the sysop's call of last year",
       closed_call("14 Mar 09:00:00", "Sysop") + closed_call("20 Nov 10:00:00", "Ann") +
           closed_call("14 Mar 10:00:00", "Bob"),
       mid_march,
       7,
       {"Bob"}},
      {"a caller's call of last year, the sysop renamed",
       closed_call("14 Mar 09:00:00", "Carl") + closed_call("20 Nov 10:00:00", "Ann") +
           closed_call("14 Mar 10:00:00", "Bob"),
       mid_march,
       7,
       {"Bob"}},
      {"an unclosed call of last year",
       call("14 Mar 09:00:00", "Bob", 1) + months(4, 11) + closed_call("14 Mar 10:00:00", "Bob"),
       mid_march,
       7,
       {"Bob"}},
      {"an excluded caller's call of last year",
       call("14 Mar 09:00:00", "Sysop", 1) + off("14 Mar 09:05:00", "sysop", "1", "1") +
           months(4, 11) + closed_call("14 Mar 10:00:00", "Bob") +
           off("14 Mar 10:30:00", "sysop", "2", "2"),
       mid_march,
       7,
       {"Bob"}},
      {"the end of the text in this year",
       closed_call("14 Mar 09:00:00", "Last Year") + months(4, 11) +
           closed_call("14 Mar 10:00:00", "Bob") + "\x1a" + months(4, 11) +
           closed_call("14 Mar 11:00:00", "After The End"),
       mid_march,
       7,
       {"Bob"}},
      {"a byte 26 ends the text before the next year",
       closed_call("14 Mar 09:00:00", "Last Year") + "\x1a" + months(4, 11) +
           closed_call("14 Mar 10:00:00", "After The End"),
       mid_march,
       7,
       {"Last Year"}},
      {"a node clock minutes ahead of now",
       closed_call("15 Mar 11:00:00", "Now") + line("15 Mar 12:10:00", "Given 60 minutes"),
       mid_march,
       1,
       {"Now"}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.listed, names(scan(c.log, c.now, c.days))) << c.what;
  }
}

TEST(LogScan, RowTakesTheClosingLineAndItsValues) {
  // The call starts on one day and ends on the next, and the row must show the end, 5 Mar 00:20.
  // The line between begins with the caller's name but does not close the call, so the search goes
  // on past it.
  std::string log = call(" 4 Mar 23:50:00", "A. User", 7) +
                    line(" 4 Mar 23:50:01", "A. User not in userlist") +
                    off(" 5 Mar 00:20:00", "A. User", "12", "30");
  Scan s = scan(log, local_time(2026, 3, 5, 8, 0), 1);
  ASSERT_EQ(1u, s.rows.size());
  const CallRow& r = s.rows[0];
  EXPECT_EQ(5, r.day);
  EXPECT_EQ("Mar", r.month);
  EXPECT_EQ(0, r.hour);
  EXPECT_EQ(20, r.minute);
  EXPECT_EQ("A. User", r.user_name);
  EXPECT_EQ("12", r.calls_to_date);
  EXPECT_EQ("30", r.time_online);
}

TEST(LogScan, ClosingLineValues) {
  // A value ends at a comma or a blank, as the second row shows with "Len=30 Today", and long
  // digit strings come back whole because they stay text.
  const testing_support::TextRow<3> kCases[] = {
      {"A. User off-line. Calls=12, Len=30, Today=45", "12", "30"},
      {"A. User off-line. Calls=12, Len=30 Today=45", "12", "30"},
      {"A. User off-line. Calls=1234567890, Len=12345678, Today=1", "1234567890", "12345678"},
      {"A. User off-line.", "", ""},
      {"A. User off-line. Calls=5", "5", ""},
  };
  for (const auto& [message, want_calls, want_online] : kCases) {
    std::string calls, online;
    parse_closing_values(message, &calls, &online);
    EXPECT_EQ(want_calls, calls) << message;
    EXPECT_EQ(want_online, online) << message;
  }
}

TEST(LogScan, UnclosedCallsAndExcludedCallers) {
  // "Begin," ends the search for the first caller without a row, so the lines after it can start
  // calls again. Bob's first end has "-" for its priority and is passed over, so his call closes
  // at the next line, with Calls=2.
  std::string log =
      call("15 Mar 08:00:00", "Never Closed", 1) + line("15 Mar 08:01:00", "Begin, v2.0") +
      call("15 Mar 09:00:00", "SysOp", 0) + off("15 Mar 09:10:00", "SysOp", "100", "10") +
      // The search for the sysop's end goes on to the next "Begin,": this
      // caller's lines are used up by it.
      call("15 Mar 09:20:00", "Hidden Caller", 2) +
      off("15 Mar 09:30:00", "Hidden Caller", "3", "10") + line("15 Mar 09:31:00", "BEGIN, v2.0") +
      call("15 Mar 09:40:00", "Ann Lee", 3) + off("15 Mar 09:50:00", "Ann Lee", "9", "10") +
      call("15 Mar 10:00:00", "Bob", 4) + "\r\n" +
      "- 15 Mar 10:01:00 MAX1 Bob off-line. Calls=1, Len=1, Today=1\r\n" +
      line("15 Mar 10:02:00", "bob off-line. Calls=2, Len=3, Today=3") +
      call("15 Mar 10:05:00", "Bob", 4) + off("15 Mar 10:06:00", "Bob", "3", "1");
  Scan s = scan(log, local_time(2026, 3, 15, 12, 0), 1);
  EXPECT_EQ((Names{"Ann Lee", "Bob", "Bob"}), names(s));
  EXPECT_EQ(3, s.count);
  EXPECT_EQ("2", s.rows[1].calls_to_date);  // letter case of the name is ignored
  // With Bob excluded as well, the search from his first calling line finds no further "Begin,"
  // and runs to the end of the log, after Ann Lee's row has been handed on.
  EXPECT_EQ((Names{"Ann Lee"}),
            names(scan(log, local_time(2026, 3, 15, 12, 0), 1, {"sysop", "bob"})));
  // An empty entry in the list shuts out every caller of this log, so a list built from settings
  // must not pass one on by accident.
  EXPECT_EQ(Names{}, names(scan(log, local_time(2026, 3, 15, 12, 0), 1, {"sysop", ""})));
}

TEST(LogScan, LookAheadUsesUpTheLinesItReads) {
  // The second calling line lies inside the first call's search and is never a start.
  std::string log = call("15 Mar 09:00:00", "First", 1) + call("15 Mar 09:01:00", "Second", 2) +
                    off("15 Mar 09:02:00", "Second", "1", "1") +
                    off("15 Mar 09:03:00", "First", "2", "3");
  // The scan goes on after the line that closed First, so nothing is left of Second's call,
  // although both of its lines are in the window.
  EXPECT_EQ((Names{"First"}), names(scan(log, local_time(2026, 3, 15, 12, 0), 1)));
}

TEST(LogScan, LinesThatDoNotFitArePassedOver) {
  // The first two lines lack a message or a head and the third lacks the plus. The fourth is a
  // proper calling line, but byte 26 ends the text right after it, so its closing line is not read
  // and no row results.
  std::string log = std::string("+ 15 Mar 09:00:00 MAX1\r\n") + "calling\r\n" +
                    "  15 Mar 09:00:00 MAX1 Not Plus calling (U#=1)\r\n" +
                    "+ 15 Mar 09:00:00 MAX1 A calling (U#=1)\x1a" +
                    off("15 Mar 09:10:00", "A", "1", "1");
  EXPECT_EQ(0, scan(log, local_time(2026, 3, 15, 12, 0), 1).count);
  EXPECT_EQ(0, scan("", local_time(2026, 3, 15, 12, 0), 1).count);
}

TEST(LogScan, LongLinesAreReadInPieces) {
  // A piece of a long line counts as a line of its own, so a calling line can
  // hide in the second piece.
  std::string filler(254, 'x');
  // The 254 filler characters use up the first piece exactly, so the second begins with the plus
  // and its columns fall where a line's head is expected.
  std::string log = filler + "+ 15 Mar 09:00:00 MAX1 Piece calling (U#=1)\r\n" +
                    off("15 Mar 09:10:00", "Piece", "1", "2");
  EXPECT_EQ((Names{"Piece"}), names(scan(log, local_time(2026, 3, 15, 12, 0), 1)));
  std::string name(70, 'N');  // a long name is kept whole
  std::string log2 = call("15 Mar 09:00:00", name, 1) + off("15 Mar 09:10:00", name, "1", "2");
  EXPECT_EQ((Names{name}), names(scan(log2, local_time(2026, 3, 15, 12, 0), 1)));
}

}  // namespace
}  // namespace callers
