// The program as the sysop meets it: built binary, fixture board files in a
// scratch directory, the clock set by libfaketime.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "veskar/settings.h"
#include "veskar/veskar_test_board.h"

namespace veskar {
namespace {

using testing_support::RunResult;
using testing_support::TempDir;

using veskar_board::block;
using veskar_board::Board;
using veskar_board::call;
using veskar_board::colour;
using veskar_board::head;
using veskar_board::kNow;
using veskar_board::kRule79;
using veskar_board::kTail;
using veskar_board::line;
using veskar_board::user_bytes;

// Joins the pieces with their colours and adds no padding: the tests pass the name filled to 27
// columns, the location to 28, the time to 10 and the two numbers in 14, which makes 79. A longer
// name goes in as it is.
std::string row(const std::string& name, const std::string& location, const std::string& logon,
                const std::string& minutes_and_calls) {
  return colour(11) + name + colour(14) + location + colour(15) + logon + minutes_and_calls +
         "\r\n";
}

using Names = std::vector<std::string>;

// Returns the caller names of the rows of a list, blanks at their ends dropped.
Names listed_names(const std::string& list) {
  // A name runs from the code for colour 11 to the 0x16 that begins the next colour code. The
  // title and its rule use other colours, so they are not taken for rows.
  Names out;
  const std::string start = colour(11);
  for (size_t at = list.find(start); at != std::string::npos; at = list.find(start, at + 1)) {
    size_t end = list.find('\x16', at + start.size());
    std::string name = list.substr(at + start.size(), end - at - start.size());
    // For a name of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole text
    // is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    out.push_back(name);
  }
  return out;
}

TEST(Veskar, WritesTodaysCallersByteForByte) {
  Board b;
  b.write_settings();
  // Three calls that must not be listed: two of other days, and one of today by the sysop. The
  // sysop's call does not become the saved position either, so all three lie before it.
  std::string before = block("19 Dec", "10:00:00", "10:10:00", "Yesterday Caller", 0) +
                       block("20 Nov", "10:00:00", "10:10:00", "Last Month", 0) +
                       block("20 Dec", "08:00:00", "08:30:00", "Sys Op", 2);
  // The last argument picks the user record, as the expected rows show: 0 is Oslo with 12 calls, 1
  // Lund with -1, 2 Home with 999, and 40 has none. Minutes are rounded up: 60 seconds give 1, 61
  // give 2, and a single second gives 1.
  std::string log = before + call("20 Dec", "09:00:00", "Not Known", 7) +
                    line("20 Dec", "09:00:01", "Not Known not in userlist") + "\r\n" +
                    block("20 Dec", "09:10:00", "09:15:30", "Ann Lee", 0) +    // 5.5 min -> 6
                    block("20 Dec", "09:20:00", "09:20:00", "Bo\x07 Ek", 1) +  // 0 s, control byte
                    block("20 Dec", "09:30:00", "09:31:00", "sys op", 2) +  // another case: listed
                    block("20 Dec", "09:40:00", "09:41:01", "Gone User", 40) +  // no such record
                    block("20 Dec", "23:50:00", "00:20:00", "Late Owl", 0) +    // across midnight
                    call("20 Dec", "10:00:00", "Short Call", 0) +  // its second line is its last
                    line("20 Dec", "10:00:01", "Given 60 minutes") + "\r\n" +
                    call("20 Dec", "11:00:00", "Last Line", 0);  // never examined
  // The name is in small letters here and in capitals in the tests below; the program finds both.
  b.dir().write("max/max.log", log);

  RunResult r = b.run();
  ASSERT_EQ(0, r.exit_code) << r.out << r.err;
  // The name comes from the log, the location and the count from the user record. A control byte
  // becomes a blank, so "Bo\x07 Ek" shows two of them. A caller without a record keeps the row,
  // with a blank location and 0 calls. "Not Known", who is not in the user list, and the call on
  // the log's last line get no row.
  std::string want = head("Todays Callers to Test BBS") +
                     row(std::string("Ann Lee") + std::string(20, ' '),
                         "Oslo" + std::string(24, ' '), "09:10:00  ", "    6       12") +
                     row("Bo  Ek" + std::string(21, ' '), "Lund [2J" + std::string(20, ' '),
                         "09:20:00  ", "    0       -1") +
                     row("sys op" + std::string(21, ' '), "Home" + std::string(24, ' '),
                         "09:30:00  ", "    1      999") +
                     row("Gone User" + std::string(18, ' '), std::string(28, ' '), "09:40:00  ",
                         "    2        0") +
                     row("Late Owl" + std::string(19, ' '), "Oslo" + std::string(24, ' '),
                         "23:50:00  ", "   30       12") +
                     row("Short Call" + std::string(17, ' '), "Oslo" + std::string(24, ' '),
                         "10:00:00  ", "    1       12") +
                     kTail;
  EXPECT_EQ(want, b.today());
  // The first call of today that is not the sysop's, listed or not.
  EXPECT_EQ(static_cast<int32_t>(before.size()), b.saved().log_offset);
  // The caller without a record shows an empty name, not the last caller's.
  EXPECT_NE(std::string::npos,
            r.out.find("\x1b[7;1fProcessing Maximus LOG file -> " + std::string(35, ' ')));
  // The name shown here is the user record's, with one blank, where the log has a control byte as
  // well.
  EXPECT_NE(std::string::npos,
            r.out.find("\x1b[7;1fProcessing Maximus LOG file -> Bo Ek" + std::string(30, ' ')));
  // The search starts at 10 because the program's own clearing of the screen stands at 9, after
  // the 6 bytes that hide the cursor and the 3 that send it home.
  EXPECT_EQ(std::string::npos, r.out.find("\x1b[2J", 10)) << "text from the user file is cleaned";
  EXPECT_NE(std::string::npos, r.out.find("\x1b[9;1fTodays callers list created!\n\n"));
  EXPECT_EQ(0u, r.out.find("\x1b[?25l\x1b[H\x1b[2JVeskar version 1.2\n"));
}

// A call of two lines ends at its second; a call line followed by the empty
// line is a call of 0 minutes, and the call after it is read as any other.
TEST(Veskar, ShortBlocksByteForByte) {
  struct Case {
    const char* what;
    std::string log;
    std::string rows;
  };
  // Both cases end with this row: 13 minutes from 08:00:00 to 08:13:00. In the second it shows
  // that the empty line ended only the call before it.
  const std::string ann = row("Ann Lee" + std::string(20, ' '), "Oslo" + std::string(24, ' '),
                              "08:00:00  ", "   13       12");
  const Case kCases[] = {
      {"a call of two lines",
       call("20 Dec", "08:00:00", "Ann Lee", 0) +
           line("20 Dec", "08:13:00", "Ann Lee off-line. Calls=1, Len=13, Today=13") + "\r\n" +
           "end\r\n",
       ann},
      {"a call line followed by the empty line",
       call("20 Dec", "07:00:00", "Bo Ek", 1) + "\r\n" + call("20 Dec", "08:00:00", "Ann Lee", 0) +
           line("20 Dec", "08:13:00", "Ann Lee off-line. Calls=1, Len=13, Today=13") + "\r\n" +
           "end\r\n",
       row("Bo Ek" + std::string(22, ' '), "Lund [2J" + std::string(20, ' '), "07:00:00  ",
           "    0       -1") +
           ann},
  };
  for (const Case& c : kCases) {
    // A new board for each case, since a run saves its log position in the settings and the next
    // one would start from there.
    Board b;
    b.write_settings();
    b.dir().write("max/MAX.LOG", c.log);
    RunResult r = b.run();
    ASSERT_EQ(0, r.exit_code) << c.what << ": " << r.err;
    EXPECT_EQ(head("Todays Callers to Test BBS") + c.rows + kTail, b.today()) << c.what;
  }
}

TEST(Veskar, LongNamesMoveTheRowAndLongTitlesAreNotCentred) {
  Board b;
  // 18 characters of fixed title and 61 of board name make 79, the full width, so no blanks are
  // left for centring.
  b.settings().board_name = std::string(61, 'B');
  b.write_settings();
  std::string name(30, 'N');
  // The name is 3 characters longer than its 27 columns. The last line of a log is not examined,
  // so a line without a call closes this one.
  b.dir().write("max/MAX.LOG", block("20 Dec", "09:00:00", "09:00:01", name, 0) + "end\r\n");
  ASSERT_EQ(0, b.run().exit_code);
  std::string title = "Todays Callers to " + std::string(61, 'B');
  std::string want =
      "\x0c\r\n\r\n" + colour(15) + title + "\r\n" + colour(12) + std::string(79, '\xc4') + "\r\n";
  EXPECT_EQ(want, b.today().substr(0, want.size()));
  // The name is not cut and no blank parts it from the location, so the rest of the row moves 3
  // columns to the right.
  EXPECT_NE(std::string::npos, b.today().find(colour(11) + name + colour(14) + "Oslo"));
}

TEST(Veskar, ResumesFromTheSavedOffset) {
  Board b;
  b.write_settings();
  std::string old = block("19 Dec", "10:00:00", "10:10:00", "Old Caller", 0);
  std::string first = block("20 Dec", "09:10:00", "09:15:00", "Ann Lee", 0);
  b.dir().write("max/MAX.LOG", old + first + "end\r\n");
  ASSERT_EQ(0, b.run().exit_code);
  // The position is that of today's first call, where the next run starts to read.
  EXPECT_EQ(static_cast<int32_t>(old.size()), b.saved().log_offset);
  std::string one_row = b.today();

  // What lies before the offset is not read again: a fake call there is not listed.
  std::string fake = call("20 Dec", "01:00:00", "Fake Caller", 1);
  // Filled to the length of `old`, line end included, the fake text keeps `first` exactly at the
  // saved position; with another length the second run would begin inside a line or miss the call.
  fake.resize(old.size() - 2, 'x');
  fake += "\r\n";
  b.dir().write("max/MAX.LOG",
                fake + first + block("20 Dec", "12:00:00", "12:00:59", "Bo Ek", 1) + "end\r\n");
  RunResult r = b.run({}, "2026-12-20 22:00:00");
  ASSERT_EQ(0, r.exit_code);
  std::string list = b.today();
  EXPECT_EQ(std::string::npos, list.find("Fake Caller"));
  // The second list goes on with another row where the first one ended, so the last 3 bytes of the
  // first are left out of the comparison.
  EXPECT_EQ(one_row.substr(0, one_row.size() - 3), list.substr(0, one_row.size() - 3));
  EXPECT_NE(std::string::npos, list.find(colour(11) + "Bo Ek"));
  // A later run on the same day keeps the position at the day's first call, not behind the last
  // one read: the list is made anew each time and needs all of today's calls.
  EXPECT_EQ(static_cast<int32_t>(old.size()), b.saved().log_offset);

  // The next day starts from there and moves the offset to its first call.
  std::string next = block("21 Dec", "00:10:00", "00:15:00", "Bo Ek", 1);
  std::string log = fake + first + next + "end\r\n";
  b.dir().write("max/MAX.LOG", log);
  ASSERT_EQ(0, b.run({}, "2026-12-21 08:00:00").exit_code);
  // Ann Lee's call is now yesterday's, so the position moves past it to the first call of 21 Dec.
  EXPECT_EQ(static_cast<int32_t>(fake.size() + first.size()), b.saved().log_offset);
  EXPECT_EQ(std::string::npos, b.today().find("Ann Lee"));
}

// A task line on the 10th of every month from `first` to `last`, going on
// from December to January: the months of a log that runs on.
std::string months(int first, int last) {
  static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string out;
  // The line is written before the test for the end, so `last` is included and months(6, 6) gives
  // one line. The step turns 12 into 1: months(11, 2) gives Nov, Dec, Jan and Feb.
  for (int m = first;; m = m % 12 + 1) {
    out += line(std::string("10 ") + kNames[m - 1], "12:00:00", "Read messages in area 1");
    if (m == last) break;
  }
  return out;
}

// The dates in the log have a day and a month but no year, so a call on 20 Dec may be a year old.
// The cases set two kinds of disorder apart: eleven months of lines after a 20 Dec mean that a
// year has passed, while 31 Dec after 01 Jan, or 20 Dec after 21 Dec, is only a node or a clock
// out of step.
TEST(Veskar, TodaysCallsOfThisYearOnly) {
  struct Case {
    const char* what;
    std::string before;  // what lies before this year's first call of today
    std::string today;   // from there on
    const char* now;
    Names listed;
  };
  const std::string this_year = block("20 Dec", "09:00:00", "09:10:00", "This Year", 0);
  const Case kCases[] = {
      {"two years, the same date in each",
       block("20 Dec", "08:00:00", "08:10:00", "Last Year", 1) + months(1, 11),
       this_year,
       kNow,
       {"This Year"}},
      {"five years",
       block("20 Dec", "08:00:00", "08:10:00", "Year 1", 1) + months(1, 12) +
           block("20 Dec", "08:00:00", "08:10:00", "Year 2", 1) + months(1, 12) +
           block("20 Dec", "08:00:00", "08:10:00", "Year 3", 1) + months(1, 12) +
           block("20 Dec", "08:00:00", "08:10:00", "Year 4", 1) + months(1, 11),
       this_year + block("20 Dec", "10:00:00", "10:01:00", "Year 5", 1),
       kNow,
       {"This Year", "Year 5"}},
      {"nodes interleaved around the end of a month",
       block("31 Dec", "23:58:00", "23:59:00", "Old Day", 1) + line("01 Jan", "00:00:10", "Node 2"),
       block("01 Jan", "00:01:00", "00:02:00", "New Day", 0) +
           line("31 Dec", "23:59:50", "Node 3") +
           block("01 Jan", "00:03:00", "00:04:00", "Next", 1),
       "2027-01-01 08:00:00",
       {"New Day", "Next"}},
      {"a gap of more than six months",
       block("20 Dec", "08:00:00", "08:10:00", "Before The Gap", 1) + months(6, 6),
       this_year,
       kNow,
       {"This Year"}},
      // Today's date of last year starts no call whose block would use up
      // this year's first call.
      {"a call of last year on today's date",
       call("20 Dec", "08:00:00", "Bo Carlsson", 1) + line("20 Jun", "10:00:00", "Begin, v2.0"),
       this_year + block("20 Dec", "10:00:00", "10:01:00", "Dan Ek", 1),
       kNow,
       {"This Year", "Dan Ek"}},
      {"the sysop's call of last year",
       call("20 Dec", "08:00:00", "Sys Op", 1) + line("20 Jun", "10:00:00", "Begin, v2.0"),
       this_year,
       kNow,
       {"This Year"}},
      {"a clock set back a little",
       line("21 Dec", "00:00:10", "Node 2"),
       this_year,
       kNow,
       {"This Year"}},
  };
  for (const Case& c : kCases) {
    Board b;
    b.write_settings();
    b.dir().write("max/MAX.LOG", c.before + c.today + "end\r\n");
    ASSERT_EQ(0, b.run({}, c.now).exit_code) << c.what;
    EXPECT_EQ(c.listed, listed_names(b.today())) << c.what;
    // The names alone would not show a position saved too early, which would make the next run
    // read the old years again.
    EXPECT_EQ(static_cast<int32_t>(c.before.size()), b.saved().log_offset) << c.what;
  }
}

TEST(Veskar, NoCallOfTodayWhenTheLogEndedLastYear) {
  // The board stopped on 30 December; its 2 January calls are a year old.
  Board b;
  b.settings().log_offset = 0;
  b.write_settings();
  // The log runs from January to December, so its last date, 30 Dec, is three days before the
  // clock's 2 January 2027, and its 02 Jan belongs to 2026.
  b.dir().write("max/MAX.LOG", block("02 Jan", "08:00:00", "08:10:00", "Old Caller", 1) +
                                   months(2, 12) + line("30 Dec", "18:00:00", "Last words") +
                                   "end\r\n");
  ASSERT_EQ(0, b.run({}, "2027-01-02 12:00:00").exit_code);
  EXPECT_EQ(Names{}, listed_names(b.today()));
  // Without a call of today the position is left where it was.
  EXPECT_EQ(0, b.saved().log_offset);
}

TEST(Veskar, AfterAFirstRunOverYearsTheNextReadsOnlyThisYearsTail) {
  Board b;
  b.write_settings();
  // Two calls on 20 Dec, each followed by the months after it; the first run has to pass both to
  // reach this year's.
  std::string years = block("20 Dec", "08:00:00", "08:10:00", "Two Years", 1) + months(1, 12) +
                      block("20 Dec", "08:00:00", "08:10:00", "One Year", 1) + months(1, 11);
  std::string first = block("20 Dec", "09:00:00", "09:10:00", "This Year", 0);
  b.dir().write("max/MAX.LOG", years + first + "end\r\n");
  ASSERT_EQ(0, b.run({}, "2026-12-20 12:00:00").exit_code);
  ASSERT_EQ(static_cast<int32_t>(years.size()), b.saved().log_offset);

  // The years before the saved position are not read again: a call of today
  // written over them is not listed, and no boundary there counts.
  std::string fake = call("20 Dec", "01:00:00", "Fake Caller", 1);
  // The filler keeps `first` at its offset and wipes out the month lines before it, so nothing but
  // the saved position now tells that the years before are over.
  fake.resize(years.size() - 2, 'x');
  fake += "\r\n";
  b.dir().write("max/MAX.LOG",
                fake + first + block("20 Dec", "13:00:00", "13:01:00", "Later", 1) + "end\r\n");
  ASSERT_EQ(0, b.run({}, "2026-12-20 14:00:00").exit_code);
  // The extra parentheses keep the macro from splitting the list at its comma.
  EXPECT_EQ((Names{"This Year", "Later"}), listed_names(b.today()));
  EXPECT_EQ(static_cast<int32_t>(years.size()), b.saved().log_offset);
}

TEST(Veskar, OffsetBeyondOrAtTheEndOfTheLog) {
  Board b;
  std::string log = block("19 Dec", "10:00:00", "10:10:00", "Old Caller", 0) + "end\r\n";
  b.dir().write("max/MAX.LOG", log);
  b.settings().log_offset = static_cast<int32_t>(log.size()) + 1;  // the log was cut
  b.write_settings();
  ASSERT_EQ(0, b.run().exit_code);
  // A position past the end cannot belong to this log, so reading starts again at 0. It stays 0
  // because the only call is yesterday's.
  EXPECT_EQ(0, b.saved().log_offset);

  b.settings().log_offset = static_cast<int32_t>(log.size());
  b.write_settings();
  ASSERT_EQ(0, b.run().exit_code);
  // A position exactly at the end is valid: nothing has been logged since, the position is kept
  // and the list has no rows.
  EXPECT_EQ(static_cast<int32_t>(log.size()), b.saved().log_offset);
  EXPECT_EQ(head("Todays Callers to Test BBS") + kTail, b.today());
}

TEST(Veskar, StrayCrInTheDateStillCounts) {
  Board b;
  b.write_settings();
  std::string odd = block("20 Dec", "09:00:00", "09:01:00", "Ann Lee", 0);
  odd.insert(3, "\r");  // "+ 2\r0 Dec": the reader drops the CR
  b.dir().write("max/MAX.LOG", block("20 Nov", "08:00:00", "08:01:00", "Old", 0) + odd + "x\r\n");
  ASSERT_EQ(0, b.run().exit_code);
  EXPECT_NE(std::string::npos, b.today().find("Ann Lee"));
}

TEST(Veskar, AnEmptySysopNameExcludesNobody) {
  Board b;
  b.settings().sysop_name = "";
  b.write_settings();
  b.dir().write("max/MAX.LOG", block("20 Dec", "09:00:00", "09:01:00", "Ann Lee", 0) + "end\r\n");
  ASSERT_EQ(0, b.run().exit_code);
  EXPECT_NE(std::string::npos, b.today().find("Ann Lee"));
}

TEST(Veskar, FailureEndsKeepThePreviousListAndSettings) {
  struct Case {
    const char* what;
    // Called before the settings are written, so that its change reaches the file the program
    // reads.
    void (*spoil)(Board&);
    // The console names the file with DOS backslashes, standard error with the system's slashes.
    // %DIR% stands for the scratch directory, whose path is known only at run time.
    const char* message;
    const char* reason;  // the line on standard error: the file and why
  };
  const Case kCases[] = {
      {"log missing", [](Board& b) { b.settings().log_file_name = "NONE.LOG"; },
       "\aMaximus LOG file \"%DIR%\\max\\NONE.LOG\"not found!\n",
       "veskar: %DIR%/max/NONE.LOG: No such file or directory\n"},
      {"seek refused", [](Board& b) { b.settings().log_offset = -5; }, "Log file Seek error.\n",
       "veskar: %DIR%/max/MAX.LOG: cannot move to the saved log position -5: Invalid argument\n"},
      {"output directory missing", [](Board& b) { b.settings().output_dir += "nowhere/"; },
       "\aSomething wrong with output path or file! \n",
       "veskar: %DIR%/misc/nowhere/TODAY.BBS: No such file or directory\n"},
  };
  for (const Case& c : kCases) {
    Board b;
    b.dir().write("max/MAX.LOG", block("20 Dec", "09:00:00", "09:01:00", "Ann Lee", 0) + "x\r\n");
    b.dir().write("misc/TODAY.BBS", "previous list");
    c.spoil(b);
    b.write_settings();
    // Read after the spoiling, so that the comparison at the end shows only what the program
    // itself changed.
    std::string settings_before = b.dir().read("VESKAR.CFG");
    // Asking for the user list as well shows that a failure in the callers list ends the run
    // before the user list is written.
    RunResult r = b.run({"/ULIST"});
    EXPECT_EQ(1, r.exit_code) << c.what;
    std::string message = c.message;
    std::string reason = c.reason;
    for (std::string* text : {&message, &reason}) {
      if (size_t at = text->find("%DIR%"); at != std::string::npos) {
        // 5 is the length of the mark. It stands at most once in each text, so one replacement is
        // enough.
        text->replace(at, 5, b.dir().path());
      }
    }
    EXPECT_NE(std::string::npos, r.out.find(message)) << c.what << ": " << r.out;
    EXPECT_EQ(reason, r.err) << c.what;
    // The last code that shows the cursor has to come after the message; a run that ended without
    // it would leave the terminal with its cursor hidden.
    EXPECT_GT(r.out.rfind("\x1b[?25h"), r.out.find(message)) << c.what << ": cursor shown again";
    EXPECT_EQ("previous list", b.dir().read("misc/TODAY.BBS")) << c.what;
    EXPECT_EQ(settings_before, b.dir().read("VESKAR.CFG")) << c.what;
    EXPECT_FALSE(b.dir().exists("misc/USERLIST.BBS")) << c.what;
  }
}

TEST(Veskar, FailedWriteIsARuntimeErrorAndKeepsThePreviousList) {
  Board b;
  b.write_settings();
  std::string log;
  // 20 rows of 79 columns are 1580 bytes even without their colour codes, more than the limit set
  // below lets through.
  for (int i = 0; i < 20; ++i) log += block("20 Dec", "09:00:00", "09:01:00", "Ann Lee", 0);
  b.dir().write("max/MAX.LOG", log + "x\r\n");
  b.dir().write("misc/TODAY.BBS", "previous list");
  std::string settings_before = b.dir().read("VESKAR.CFG");
  // Writes beyond 1 KiB fail.
  RunResult r =
      testing_support::run_in(b.dir().path(), BIN_VESKAR, {},
                              {.faketime = kNow, .shell_prefix = "trap '' XFSZ; ulimit -f 1"});
  // The shell ignores XFSZ and the program inherits that, so a write over the limit returns an
  // error instead of killing the process. The exit code is the number given in the message.
  EXPECT_EQ(101, r.exit_code);
  EXPECT_EQ("veskar: " + b.dir().file("misc/TODAY.BBS") +
                ": File too large\nveskar: Runtime error 101 at write_callers_list.\n",
            r.err);
  EXPECT_EQ("previous list", b.dir().read("misc/TODAY.BBS"));
  // The two entries expected are TODAY.BBS and the .keep that the fixture puts there; a third
  // would be a temporary file of the failed list.
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(b.dir().file("misc")))
    ++entries;
  EXPECT_EQ(2u, entries) << "no temporary file is left behind";
  EXPECT_EQ(settings_before, b.dir().read("VESKAR.CFG"));
}

TEST(Veskar, FailedLogReadIsARuntimeErrorAndLeavesNoTemporaryFile) {
  Board b;
  // Reading a process's own memory at offset 0 fails with an I/O error.
  b.settings().maximus_dir = "/proc/self/";
  b.settings().log_file_name = "mem";
  b.write_settings();
  b.dir().write("misc/TODAY.BBS", "previous list");
  std::string settings_before = b.dir().read("VESKAR.CFG");
  RunResult r = b.run();
  EXPECT_EQ(100, r.exit_code);
  EXPECT_EQ("veskar: /proc/self/mem: Input/output error\nveskar: Runtime error 100 at read_log.\n", r.err);
  EXPECT_EQ("previous list", b.dir().read("misc/TODAY.BBS"));
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(b.dir().file("misc")))
    names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{".keep", "TODAY.BBS"}), names);
  EXPECT_EQ(settings_before, b.dir().read("VESKAR.CFG"));
}

TEST(Veskar, AClosedConsolePipeDoesNotStopTheRun) {
  Board b;
  b.write_settings();
  b.dir().write("max/MAX.LOG", block("20 Dec", "09:00:00", "09:01:00", "Ann Lee", 0) + "x\r\n");
  // The reader of the pipe is gone before veskar writes its messages.
  std::string script = "(sleep 0.2; " + std::string(BIN_VESKAR) + " /ULIST; echo $? >rc) | true";
  testing_support::run_in(b.dir().path(), "/bin/sh", {"-c", script}, {.faketime = kNow});
  EXPECT_EQ("0\n", b.dir().read("rc"));
  EXPECT_TRUE(b.dir().exists("misc/USERLIST.BBS"));
}

TEST(Veskar, ShortSettingsFileIsARuntimeError) {
  Board b;
  b.dir().write("max/MAX.LOG", "x\r\n");
  // An empty file and one of 1000 bytes both fall short of the 1796 that a settings record takes.
  for (size_t size : {size_t{0}, size_t{1000}}) {
    b.dir().write("VESKAR.CFG", std::string(size, '\0'));
    RunResult r = b.run();
    EXPECT_EQ(100, r.exit_code);
    EXPECT_EQ(
        "veskar: VESKAR.CFG: shorter than one settings record (1796 bytes)\n"
        "veskar: Runtime error 100 at read_settings.\n",
        r.err);
    // The short file must not be filled up to a whole record when the run ends.
    EXPECT_EQ(size, b.dir().read("VESKAR.CFG").size());
    EXPECT_FALSE(b.dir().exists("misc/TODAY.BBS"));
  }
}

TEST(Veskar, ReadOnlyListIsNotReplaced) {
  Board b;
  b.write_settings();
  b.dir().write("max/MAX.LOG", "x\r\n");
  b.dir().write("misc/TODAY.BBS", "kept");
  // The directory stays writable, so a rename over the list would succeed in spite of this mode;
  // the refusal has to come from a look at the list itself.
  chmod(b.dir().file("misc/TODAY.BBS").c_str(), 0444);
  RunResult r = b.run();
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.out.find("Something wrong with output path or file! "));
  EXPECT_EQ("kept", b.dir().read("misc/TODAY.BBS"));
}

// The title has 18 characters, which leaves 61 of 79 columns: 30 blanks go to the left and 31,
// with the odd one, to the right. The rule under the title is only as wide as the title; the one
// under the column names takes all 79.
std::string user_head() {
  std::string title = "Test BBS User List";
  std::string pad_l(30, ' '), pad_r(31, ' ');
  return "\x0c\r\n" + colour(15) + pad_l + title + pad_r + "\r\n" + colour(12) + pad_l +
         std::string(title.size(), '\xc4') + pad_r + "\r\n\r\n" + colour(15) +
         "User name                       User location                   LastOn    Times\r\n" +
         colour(14) + kRule79 + "\r\n";
}
const char kUserTail[] = "\r\n\x01\r\n";

TEST(Veskar, WritesTheUserListByteForByte) {
  Board b;
  b.write_settings();
  b.dir().write("max/MAX.LOG", "x\r\n");
  // 30 characters fill the name column exactly and leave no room for full stops; the 35 of the
  // location are cut to 30, which drops "CUTME".
  std::string n30(30, 'a'), n35 = std::string(30, 'b') + "CUTME";
  // The second name is split into two literals because "\x1bE" would be read as one longer hex
  // number. The last piece is one byte short of a record.
  b.dir().write("max/User.BBS", user_bytes(n30, n35, 32767, "12-Dec-2026 extra") +
                                    user_bytes("Bo\x1b"
                                               "Ek",
                                               "", -1, "1-1-26") +
                                    std::string(179, 'z'));  // incomplete: not listed
  // The switch is given in small letters and as the second argument; both must be accepted.
  RunResult r = b.run({"x", "/ulist"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  // The colour 6 of the full stops is written even when none follow, as after `n30`; the empty
  // location gets 30 of them. The date is cut to 9 columns, "12-Dec-20", or filled up with stops,
  // "1-1-26...". The count takes 6 columns, so 32767 has one blank before it.
  std::string want = user_head() + colour(11) + n30 + colour(6) + "  " + colour(10) +
                     std::string(30, 'b') + colour(6) + colour(14) + "  12-Dec-20" + colour(15) +
                     " 32767\r\n" + colour(11) + "Bo Ek" + colour(6) + std::string(25, '.') + "  " +
                     colour(10) + colour(6) + std::string(30, '.') + colour(14) + "  1-1-26..." +
                     colour(15) + "    -1\r\n" + kUserTail;
  EXPECT_EQ(want, b.dir().read("misc/USERLIST.BBS"));
  // 30 characters and 6 blanks: the progress line fills the name up to 36 columns.
  EXPECT_NE(std::string::npos,
            r.out.find("\x1b[7;1fProcessing user file -> " + n30 + std::string(6, ' ')));
  EXPECT_NE(std::string::npos, r.out.find("\x1b[10;1fUserlist created!\n\n"));
}

// Returns true when `veskar ARG` under `locale` ("LC_ALL=...") writes the
// user list.
bool writes_user_list(const std::string& arg, const char* locale) {
  Board b;
  b.write_settings();
  b.dir().write("max/MAX.LOG", "x\r\n");
  // An EXPECT, since ASSERT can only be used in a function that returns void.
  EXPECT_EQ(0, testing_support::run_in(b.dir().path(), BIN_VESKAR, {arg},
                                       {.faketime = kNow, .env = {locale}})
                   .exit_code)
      << arg;
  return b.dir().exists("misc/USERLIST.BBS");
}

TEST(Veskar, UserListArguments) {
  struct Case {
    std::vector<std::string> args;
    bool listed;
  };
  // Only the first two arguments count, the case of the letters does not matter, and the switch
  // has to match as a whole. Without it the run still succeeds and writes no user list.
  const Case kCases[] = {
      {{"/ULIST"}, true},      {{"/uList"}, true},
      {{"a", "/ULIST"}, true}, {{"a", "b", "/ULIST"}, false},
      {{"/ULIST2"}, false},    {{}, false},
  };
  for (const Case& c : kCases) {
    Board b;
    b.write_settings();
    b.dir().write("max/MAX.LOG", "x\r\n");
    ASSERT_EQ(0, b.run(c.args).exit_code);
    EXPECT_EQ(c.listed, b.dir().exists("misc/USERLIST.BBS")) << testing::PrintToString(c.args);
  }
  // Accented small letters upper-case to their plain capital: \xa3 is u acute,
  // typed as UTF-8 on a UTF-8 locale.
  EXPECT_TRUE(writes_user_list("/\xa3list", "LC_ALL=C"));
  EXPECT_TRUE(writes_user_list("/\xc3\xbalist", "LC_ALL=C.UTF-8"));
}

TEST(Veskar, MissingUserFileGivesAnEmptyUserList) {
  Board b;
  b.write_settings();
  b.dir().write("max/MAX.LOG", block("20 Dec", "09:00:00", "09:01:00", "Ann Lee", 0) + "x\r\n");
  std::remove(b.dir().file("max/User.BBS").c_str());
  RunResult r = b.run({"/ULIST"});
  ASSERT_EQ(0, r.exit_code);
  // A missing user file is not an error: the user list is its head and tail, and in the callers
  // list Ann Lee keeps her row, with 28 blanks for the location.
  EXPECT_EQ(user_head() + kUserTail, b.dir().read("misc/USERLIST.BBS"));
  EXPECT_NE(std::string::npos, b.today().find(colour(11) + "Ann Lee" + std::string(20, ' ') +
                                              colour(14) + std::string(28, ' ')));
}

TEST(Veskar, VersionNoticeOnItsReleaseDay) {
  Board b;
  b.write_settings();
  b.dir().write("max/MAX.LOG", "x\r\n");
  RunResult r = b.run({}, "1988-04-04 10:00:00");
  ASSERT_EQ(0, r.exit_code);
  // On this date the notice comes first, before the codes that hide the cursor and clear the
  // screen; a day later it is gone.
  EXPECT_EQ(0u, r.out.find("\nBBS interface unit version 1.03"));
  EXPECT_NE(std::string::npos, r.out.find("\n\nThanks to every sysop who runs this unit.\n\n"));
  EXPECT_EQ(std::string::npos, b.run({}, "1988-04-05 10:00:00").out.find("1.03"));
}

// On a UTF-8 locale an argument is decoded strictly: the overlong two-byte
// form of "U" is not "U", so it names no user list.
TEST(Veskar, AnOverlongUtf8ArgumentIsNotDecoded) {
  // C1 95 carries the bits 00001 and 010101, together 0x55, the code of "U", in two bytes where
  // one is enough.
  EXPECT_FALSE(writes_user_list("/\xC1\x95LIST", "LC_ALL=C.UTF-8"));
  // Shows that the locale is not the reason why the line above finds no list.
  EXPECT_TRUE(writes_user_list("/ULIST", "LC_ALL=C.UTF-8"));
}

// Today as the log writes it ("05 Dec"), by the real clock in UTC, the zone
// that run_program gives the program.
std::string log_today() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char day[16];
  // %b gives English month names in the C locale, which a program has until it calls setlocale.
  // The text takes 7 bytes with its zero, so it fits the buffer.
  std::strftime(day, sizeof day, "%d %b", &utc);
  return day;
}

// A busy day by the real clock: 200 of today's calls and 300 users, so that
// the console text runs well past the console's buffer.
void make_busy(Board& b, const std::string& today) {
  b.write_settings();
  std::string users, log;
  for (int i = 0; i < 300; ++i) users += user_bytes("User " + std::to_string(i), "Town", 1, "");
  // The record numbers run from 0 to 199 and the file holds 300 users, so these calls stay within
  // it.
  for (int i = 0; i < 200; ++i) log += block(today, "09:00:00", "09:01:00", "Caller", i);
  b.dir().write("max/User.BBS", users);
  b.dir().write("max/MAX.LOG", log + "x\r\n");
}

// Runs veskar /ULIST on `b` by the real clock: libfaketime opens files of its
// own before main, which would take the numbers of closed standard streams.
RunResult run_busy(const Board& b, const std::string& shell_prefix) {
  return testing_support::run_in(b.dir().path(), BIN_VESKAR, {"/ULIST"},
                                 {.shell_prefix = shell_prefix});
}

// A newly opened file gets the lowest free number. With stream 1 or 2 closed, the settings file or
// a list could come to stand under that number and receive the console's text. The run with its
// streams open gives the lists to compare with.
TEST(Veskar, ClosedStandardStreamsLeaveTheSettingsAndListsAlone) {
  const std::string today = log_today();
  Board normal;
  make_busy(normal, today);
  ASSERT_EQ(0, run_busy(normal, "").exit_code);
  // The log holds calls of `today` only, so a run after midnight would list none of them and the
  // comparison would mean nothing.
  if (log_today() != today) GTEST_SKIP() << "the day changed during the test";
  const std::string callers = normal.today();
  const std::string users = normal.dir().read("misc/USERLIST.BBS");
  ASSERT_NE(std::string::npos, callers.find(colour(11) + "Caller")) << "today's calls are listed";

  for (const char* prefix : {"exec >&-", "exec 2>&-", "exec >&- 2>&-"}) {
    Board b;
    make_busy(b, today);
    RunResult r = run_busy(b, prefix);
    if (log_today() != today) GTEST_SKIP() << "the day changed during the test";
    EXPECT_EQ(0, r.exit_code) << prefix;
    // Console text added at the end of the settings file would make it longer than its one record.
    EXPECT_EQ(kSettingsRecordSize, b.dir().read("VESKAR.CFG").size()) << prefix;
    EXPECT_EQ(normal.saved().log_offset, b.saved().log_offset) << prefix;
    // Compared whole; a difference is named, not printed.
    EXPECT_TRUE(callers == b.today()) << prefix << ": the callers list differs";
    EXPECT_TRUE(users == b.dir().read("misc/USERLIST.BBS")) << prefix << ": the user list differs";
  }
}

// Here the text that could go astray is the error message: with stream 2 closed, its number may
// belong to a file the program has opened.
TEST(Veskar, ARuntimeErrorWithStandardErrorClosedLeavesTheSettingsAlone) {
  const std::string today = log_today();
  Board b;
  make_busy(b, today);
  b.dir().write("misc/TODAY.BBS", "previous list");
  std::string settings_before = b.dir().read("VESKAR.CFG");
  // The callers list outgrows the file-size limit and cannot be written.
  RunResult r = run_busy(b, "exec 2>&-; trap '' XFSZ; ulimit -f 1");
  if (log_today() != today) GTEST_SKIP() << "the day changed during the test";
  EXPECT_EQ(101, r.exit_code);
  EXPECT_EQ(settings_before, b.dir().read("VESKAR.CFG"));
  EXPECT_EQ("previous list", b.dir().read("misc/TODAY.BBS"));
  // The user list was asked for too, but the run ends with the failed callers list.
  EXPECT_FALSE(b.dir().exists("misc/USERLIST.BBS"));
}

}  // namespace
}  // namespace veskar
