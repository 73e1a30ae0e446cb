// make-sample-board: writes a realistic Maximus system log for demos, tests
// and benchmarks: call blocks with calling, "not in userlist", task and
// closing lines, "Begin," lines, empty block separators, and regular callers
// who call again, spread over the days before a given moment.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "board/maximus_log.h"
#include "platform/dos_path.h"
#include "platform/process.h"
#include "terminal/usage.h"
#include "tools/record_writer.h"

namespace {

constexpr char kUsage[] =
    "usage: make-sample-board [--log PATH] [--size BYTES | --calls N]\n"
    "         [--end 'YYYY-MM-DD HH:MM[:SS]'] [--span-days D] [--users N] [--seed S]\n"
    "         [--sysop NAME] [--window-days D] [--force]\n";
constexpr char kAbout[] =
    "Writes a sample Maximus system log (default MAX.LOG, 200 calls over the 7\n"
    "days before now, 120 regular callers) for demos, tests and benchmarks. An\n"
    "existing log is refused unless --force. With --window-days, prints the\n"
    "clock of the log's last line and the rows that a listing of the D days\n"
    "before it holds. Every option also takes its value after \"=\" (--calls=500);\n"
    "numbers are whole numbers, --size takes B, KiB, MiB or GiB (also K, M, G),\n"
    "and --end a day and clock that exist.\n"
    "  -h, --help, /?  show this help and exit\n"
    "  --version       show the version and exit\n";

struct Options {
  std::string log = "MAX.LOG";
  int64_t size = 0;     // stop once the log holds this many bytes
  int64_t calls = 200;  // or this many calls, when no size is given
  std::time_t end = 0;  // the last call ends before this moment
  int span_days = 7;    // calls spread over this many days before `end`
  int users = 120;      // distinct regular callers
  unsigned seed = 1;
  std::string sysop = "Sysop Sam";
  int window_days = 0;  // when set, tell the calls that a listing of these days holds
  bool force = false;   // overwrite an existing log
};

// What the generator knows of one call, to tell which calls a listing of the
// last days holds.
struct CallFacts {
  std::time_t start;
  std::string name;
  bool closed;
  bool begin_before;      // a "Begin," line stands just before its calling line
  std::time_t last_line;  // the moment of its last line
  int64_t end_offset;     // where its block ends in the log
};

// Returns the minute stamp (every month 31 days) of `t` in local time, as
// callers counts its window.
int64_t stamp_of(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return board::maximus_log::minute_stamp(tm);
}

// Returns the number of rows that callers, with the default control file
// (the entry "sysop" excluded), lists for the `days` days before `now`:
// calls whose calling line lies in the window and whose end a search forward
// finds. The search passes over excluded callers' closing lines, ends at a
// "Begin," line, and closes a call by the next closing line that begins
// with its caller's name; the calls whose lines it reads are not looked at.
int64_t rows_in_window(const std::deque<CallFacts>& calls, std::time_t now, int days) {
  const int64_t current = stamp_of(now);
  const int64_t start = current - 1440LL * days;
  auto closes = [&calls](size_t k, size_t c) {
    const std::string message = calls[k].name + " off-line.";
    return calls[k].closed && !platform::starts_with_ignoring_case(message, "sysop") &&
           platform::starts_with_ignoring_case(message, calls[c].name);
  };
  int64_t rows = 0;
  size_t c = 0;
  while (c < calls.size()) {
    int64_t at = stamp_of(calls[c].start);
    size_t next = c + 1;
    if (at >= start && at <= current && !closes(c, c)) {
      for (size_t k = c + 1; k < calls.size(); ++k) {
        if (calls[k].begin_before) {  // the search ends at the "Begin," line
          next = k;
          break;
        }
        next = k + 1;  // the lines of call k are read by the search
        if (closes(k, c)) {
          ++rows;
          break;
        }
      }
    } else if (at >= start && at <= current) {
      ++rows;
    }
    c = next;
  }
  return rows;
}

const char* const kFirst[] = {"John", "Mary",  "Peter", "Anna", "Lars", "Ingrid", "Tom",  "Eva",
                              "Rolf", "Karen", "Jim",   "Sue",  "Bert", "Olga",   "Hank", "Lena",
                              "Walt", "Rita",  "Nils",  "Joan", "Ed",   "Fay",    "Gus",  "Ida"};
const char* const kLast[] = {"Smith", "Berg",  "Olsen", "Miller", "Stone", "Lind", "Hart",
                             "Fox",   "Dahl",  "Moore", "Young",  "Kane",  "Ross", "Wolf",
                             "Brook", "Field", "Holm",  "Nash",   "Price", "Vik"};
const char* const kTasks[] = {"Given 60 minutes",
                              "Read messages in area 1",
                              "Entered message area GENERAL",
                              "Downloaded file NODELIST.ZIP",
                              "Uploaded file GAMES12.ZIP",
                              "Paged the sysop",
                              "Browsed file area 3",
                              "Changed to file area UTIL"};
const char kPriorities[] = {' ', ':', '#', '=', '!'};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string stamp(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2d %s %02d:%02d:%02d", tm.tm_mday, kMonths[tm.tm_mon],
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

void line(std::string* out, char priority, std::time_t t, const std::string& text) {
  out->push_back(priority);
  out->push_back(' ');
  *out += stamp(t);
  *out += " MAX1 ";
  *out += text;
  *out += "\r\n";
}

// The options that take a value; --force takes none.
const std::vector<terminal::Option> kOptions = {
    {"--force"},       {"--log", true},        {"--size", true},  {"--calls", true},
    {"--end", true},   {"--span-days", true},  {"--users", true}, {"--seed", true},
    {"--sysop", true}, {"--window-days", true}};

// Returns the whole number `v` of option `name` from `least` to `most` into
// `*out`, or the refusal.
template <typename T>
std::optional<std::string> number(const std::string& name, const std::string& v, long long least,
                                  long long most, T* out) {
  std::optional<long long> n = tools::number_in_range(v, least, most);
  if (!n) {
    return name + " takes a whole number from " + std::to_string(least) + " to " +
           std::to_string(most) + ", not " + v;
  }
  *out = static_cast<T>(*n);
  return std::nullopt;
}

// Reads the value of option `name` into `o`; returns the refusal of a bad one.
std::optional<std::string> take_value(const std::string& name, const std::string& v, Options* o) {
  constexpr long long kMost = 1000000000;
  if (name == "--log") {
    o->log = v;
  } else if (name == "--size") {
    std::optional<int64_t> size = tools::size_in_bytes(v);
    if (!size) return "--size takes bytes, as 5000000, 512KiB, 64MiB or 1GiB, not " + v;
    o->size = *size;
  } else if (name == "--calls") {
    return number(name, v, 0, kMost, &o->calls);
  } else if (name == "--end") {
    std::optional<std::time_t> end = tools::local_date_time(v);
    if (!end) return "--end takes a date and time that exist, as 'YYYY-MM-DD HH:MM[:SS]', not " + v;
    o->end = *end;
  } else if (name == "--span-days") {
    return number(name, v, 1, 36500, &o->span_days);
  } else if (name == "--users") {
    return number(name, v, 1, 1000000, &o->users);
  } else if (name == "--seed") {
    return number(name, v, 0, UINT32_MAX, &o->seed);
  } else if (name == "--sysop") {
    o->sysop = v;
  } else if (name == "--window-days") {
    return number(name, v, 0, 36500, &o->window_days);
  }
  return std::nullopt;
}

// Reads the command line into `o`; returns the refusal of a wrong one
// (an argument that is no option, a value that is not what the option takes).
// REQUIRES: refused_option() found none in `args`.
std::optional<std::string> parse(const std::vector<std::string>& args, Options* o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--force") {
      o->force = true;
      continue;
    }
    size_t equals = a.find('=');
    if (a.empty() || a[0] != '-' || a == "--") return "unexpected argument " + a;
    std::string name = a.substr(0, equals);
    std::string value = equals == std::string::npos ? args[++i] : a.substr(equals + 1);
    if (std::optional<std::string> refused = take_value(name, value, o)) return refused;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  std::string help = std::string(kUsage) + kAbout;
  std::vector<std::string> args = platform::arguments(argc, argv);
  if (terminal::answer_usage(terminal::usage_request(args), "make-sample-board", help)) return 0;
  Options o;
  o.end = std::time(nullptr);
  if (std::optional<std::string> refused =
          terminal::refused_option("make-sample-board", args, kOptions)) {
    return platform::finish(
        platform::RunEnd::Failure(*refused, static_cast<int>(platform::ExitCode::kUsage)));
  }
  if (std::optional<std::string> refused = parse(args, &o)) {
    return platform::finish(tools::bad_argument("make-sample-board", *refused));
  }

  std::mt19937 rng(o.seed);
  std::vector<std::string> names;
  for (int u = 0; u < o.users; ++u) {
    // One draw after the other, so that every compiler makes the same names.
    const char* last = kLast[rng() % std::size(kLast)];
    const char* first = kFirst[rng() % std::size(kFirst)];
    names.push_back(std::string(first) + " " + last + (u % 7 == 3 ? " Jr" : ""));
  }
  std::vector<int> calls_to_date(static_cast<size_t>(o.users), 0);

  // Spread the calls evenly over the span; a size target is reached through
  // an estimate of the bytes per call and then cut off exactly.
  int64_t planned = o.size > 0 ? o.size / 300 + 1 : o.calls;
  double step = static_cast<double>(o.span_days) * 86400.0 / static_cast<double>(planned + 1);
  // The last call must have ended by `end`: calls last at most 45 minutes.
  std::time_t last_start = o.end - 46 * 60;
  std::time_t start = last_start - static_cast<std::time_t>(o.span_days) * 86400;

  std::FILE* f = nullptr;
  if (platform::RunEnd opened = tools::open_new_file(o.log, o.force, &f); !opened.ok()) {
    return platform::finish(opened);
  }
  std::string out;
  int64_t written = 0;
  std::deque<CallFacts> recent;  // the calls of the last days, with --window-days
  for (int64_t c = 0; o.size > 0 ? written < o.size : c < o.calls; ++c) {
    std::time_t t = start + static_cast<std::time_t>(step * static_cast<double>(c + 1));
    if (c % 25 == 0) line(&out, '+', t - 30, "Begin, v2.02");
    bool sysop = rng() % 40 == 0;
    bool stranger = !sysop && rng() % 30 == 0;
    int user = static_cast<int>(rng() % static_cast<unsigned>(o.users));
    std::string name = sysop ? o.sysop : stranger ? "New Caller" : names[static_cast<size_t>(user)];
    int number = sysop ? 0 : user + 1;
    line(&out, '+', t, name + " calling (U#=" + std::to_string(number) + ")");
    if (stranger) {
      line(&out, ':', t + 1, name + " not in userlist");
    }
    // One line, one caller at a time: a call ends before the next one starts.
    int longest = static_cast<int>(step / 60.0) - 2;
    int minutes = 1 + static_cast<int>(rng() % static_cast<unsigned>(longest < 1    ? 1
                                                                     : longest > 45 ? 45
                                                                                    : longest));
    std::time_t when = t + 2;
    std::time_t last_line = t;
    int tasks = static_cast<int>(rng() % 5);
    for (int k = 0; k < tasks; ++k) {
      when += static_cast<std::time_t>(rng() % 120);
      const char* task = kTasks[rng() % std::size(kTasks)];
      line(&out, kPriorities[rng() % std::size(kPriorities)], when, task);
    }
    last_line = when > last_line ? when : last_line;
    // One call in fifty drops carrier and never logs its end.
    bool closed = rng() % 50 != 0;
    if (closed) {
      int total = sysop ? 999 : ++calls_to_date[static_cast<size_t>(user)] + 10;
      std::time_t off = t + minutes * 60;
      last_line = off > last_line ? off : last_line;
      line(&out, '+', off,
           name + " off-line. Calls=" + std::to_string(total) + ", Len=" + std::to_string(minutes) +
               ", Today=" + std::to_string(minutes + static_cast<int>(rng() % 20)));
    }
    out += "\r\n";
    if (o.window_days > 0) {
      const std::time_t keep_from = t - static_cast<std::time_t>(o.window_days + 2) * 86400;
      while (!recent.empty() && recent.front().start < keep_from) recent.pop_front();
      recent.push_back(CallFacts{t, name, closed, c % 25 == 0, last_line,
                                 written + static_cast<int64_t>(out.size())});
    }
    if (out.size() >= (1 << 20) ||
        (o.size > 0 && written + static_cast<int64_t>(out.size()) >= o.size)) {
      size_t n = out.size();
      if (o.size > 0 && written + static_cast<int64_t>(n) > o.size) {
        n = static_cast<size_t>(o.size - written);
        size_t cut = out.rfind("\r\n\r\n", n);  // end on a whole block
        if (cut != std::string::npos && cut > 0) n = cut + 4;
      }
      if (std::fwrite(out.data(), 1, n, f) != n) {
        return platform::finish(tools::file_failure(o.log));
      }
      written += static_cast<int64_t>(n);
      out.clear();
      if (o.size > 0 && written >= o.size - 512) break;
    }
  }
  if (!out.empty() && std::fwrite(out.data(), 1, out.size(), f) != out.size()) {
    return platform::finish(tools::file_failure(o.log));
  }
  if (std::fclose(f) != 0) {
    return platform::finish(tools::file_failure(o.log));
  }
  if (o.window_days > 0) {
    // The calls written, up to the cut; the clock at the log's last line.
    written += static_cast<int64_t>(out.size());
    while (!recent.empty() && recent.back().end_offset > written) recent.pop_back();
    std::time_t clock = recent.empty() ? o.end : recent.back().last_line;
    std::tm tm{};
    localtime_r(&clock, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
    std::printf("clock %s\nrows %lld\n", when,
                static_cast<long long>(rows_in_window(recent, clock, o.window_days)));
  }
  return 0;
}
