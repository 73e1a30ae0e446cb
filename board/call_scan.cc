#include "board/call_scan.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace board::call_scan {
namespace {

using maximus_log::CallingFilter;
using maximus_log::CallingLinePass;
using maximus_log::KnownYears;
using maximus_log::LogYears;

// A line start where the scan proper may begin, and the year count there.
struct StartPoint {
  int64_t offset = 0;
  LogYears years;
};

// The light pass over the lines: the scan's vector pass with a filter that
// wants no call, stopping at the first line end after every `every` bytes so
// that a start point can be noted there.
class YearPass : public platform::DosTextReader::LinePass {
 public:
  YearPass(LogYears& years, size_t piece, size_t every)
      : inner_(years, CallingFilter{}, piece), every_(every) {}

  size_t lines(const char* p, size_t n, bool* stop) override {
    bool noted = false;
    if (const size_t room = since_ < every_ ? every_ - since_ : 0; n > room) {
      if (const void* lf = std::memchr(p + room, '\n', n - room); lf != nullptr) {
        n = static_cast<size_t>(static_cast<const char*>(lf) - p) + 1;
        noted = true;
      }
    }
    const size_t passed = inner_.lines(p, n, stop);
    since_ += passed;
    if (noted && !*stop) {
      *stop = true;
      since_ = 0;
    }
    return passed;
  }

 private:
  CallingLinePass inner_;
  const size_t every_;
  size_t since_ = 0;
};

// The start points the light pass noted, each with the months of the dated
// lines between the point before and it. Thinned to every other point when
// there are many, so memory stays small, whatever the length of the log.
class StartPoints {
 public:
  explicit StartPoints(const StartPoint& first) { points_.push_back({first, 0}); }

  void note(int64_t offset, LogYears* years) {
    if (offset == points_.back().point.offset) {
      points_.back().months_before |= years->months_seen();
    } else {
      if (points_.size() == kMost) thin();
      points_.push_back({{offset, *years}, years->months_seen()});
    }
    years->start_months_seen();
  }

  // The latest point before which no line can be listed: each line lies
  // in a year before the year index `first`, or names none of the months
  // `wanted` (bit m for month m).
  const StartPoint& before(int64_t first, uint32_t wanted) const {
    size_t at = 0;
    while (at + 1 < points_.size()) {
      const Noted& next = points_[at + 1];
      if (next.point.years.boundaries() >= first && (next.months_before & wanted) != 0) break;
      ++at;
    }
    return points_[at].point;
  }

 private:
  struct Noted {
    StartPoint point;
    uint32_t months_before;  // of the lines between the point before and this one
  };
  static constexpr size_t kMost = 4096;

  // Keeps the first point and every other one after it; the months of the
  // stretches joined are joined too.
  void thin() {
    size_t kept = 1;
    for (size_t i = 1; i < points_.size(); i += 2) {
      Noted n = points_[i];
      if (i + 1 < points_.size()) {
        n = points_[i + 1];
        n.months_before |= points_[i].months_before;
      }
      points_[kept++] = n;
    }
    points_.resize(kept);
  }

  std::vector<Noted> points_;
};

constexpr int32_t kLowestStamp =  // of a line of January, every column -9
    maximus_log::kYearMinutes / 12 - 9 * maximus_log::kDayMinutes - 9 * 60 - 9;

}  // namespace

bool starts_the_count_afresh(std::string_view head) {
  using namespace maximus_log;
  if (head.size() < kHeadSize) return false;
  for (char c : head.substr(0, kHeadSize)) {
    if (c == '\r' || c == '\n' || c == '\x1a') return false;
  }
  const int month = month_number(head.substr(kMonthIndex, kMonthSize));
  if (month == kNoMonth) return false;
  const int32_t stamp =
      minute_stamp(two_column_number(head, kDayIndex), month, two_column_number(head, kHourIndex),
                   two_column_number(head, kMinuteIndex), 1980);
  return kLowestStamp - stamp + kYearMinutes > kDayMinutes;
}

bool ScanLog::next_piece(std::string_view* view) {
  bool line_start = log_.at_line_start();
  if (!log_.read_piece_view(view, piece_)) {
    if (!log_.read_piece(&copy_, piece_)) return false;
    *view = copy_;
  }
  if (line_start) years_.see(*view);
  return true;
}

std::string ScanLog::next_line() {
  std::string line;
  log_.read_line_cut(&line, piece_);
  years_.see(line);
  return line;
}

namespace {

// Where the light pass begins: a line whose year count is the same whatever
// came before it, and how far apart the lines looked at to find it lie.
struct Sampling {
  int64_t least;  // a shorter stretch of log is read lightly from its start
  int64_t step;
};
constexpr Sampling kSampling{int64_t{8} << 20, int64_t{1} << 20};
constexpr Sampling kFineSampling{0, 64};

// A line sampled: where it starts (-1 for none) and its month.
struct SampledLine {
  int64_t start = -1;
  int month = 0;
};

// The first line start in [at, before) after an LF, whose line starts the
// count afresh, among the few lines read there.
SampledLine sample_at(const platform::DosTextReader& log, int64_t at, int64_t before) {
  char bytes[512];
  const int64_t got = log.read_at(at, bytes, sizeof bytes);
  SampledLine found;
  if (got <= 0) return found;
  std::string_view text(bytes, static_cast<size_t>(got));
  for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', lf + 1)) {
    const int64_t start = at + static_cast<int64_t>(lf) + 1;
    if (start >= before) break;
    // The head and the two bytes after it, so that a line cut in the bytes
    // read is never taken for a short one.
    std::string_view head = text.substr(lf + 1, maximus_log::kHeadSize + 2);
    if (head.size() < maximus_log::kHeadSize + 2) break;
    if (starts_the_count_afresh(head.substr(0, maximus_log::kHeadSize))) {
      found.start = start;
      found.month =
          maximus_log::month_number(head.substr(maximus_log::kMonthIndex, maximus_log::kMonthSize));
      return found;
    }
  }
  return found;
}

// Looks back from `end` at lines `step` apart for `falls` falls of six
// months or more (each a new year, as LogYears counts them, or a line that
// only looks like one) and returns the start of the first line that starts
// the count afresh before the last of them: the light pass may begin there.
// `origin` when the log runs out first.
int64_t start_before_years(const platform::DosTextReader& log, int64_t origin, int64_t end,
                           int falls, const Sampling& sampling) {
  int later_month = 0;
  for (int64_t at = end - sampling.step; at > origin; at -= sampling.step) {
    const SampledLine line = sample_at(log, at, end);
    if (line.start < 0) continue;
    if (later_month != 0 && line.month - later_month >= 6) --falls;
    if (falls <= 0) return line.start;  // in the year before the last fall counted
    later_month = line.month;
  }
  return origin;
}

}  // namespace

Taken scan_calls(platform::DosTextReader& reader, const maximus_log::CallingFilter& wanted,
                 size_t piece, CallRules& rules, const std::tm& now, int first_year,
                 ScanPath path) {
  const int64_t origin = reader.position();
  Taken taken;
  const Sampling& sampling = path == ScanPath::kFastFine ? kFineSampling : kSampling;
  int64_t end = reader.text_limit();
  // The fine way begins as late as it can, so that it must step back.
  const int falls = path == ScanPath::kFastFine ? 0 : now.tm_year + 1900 - first_year + 1;
  int64_t from = origin;
  if (path != ScanPath::kPlain && end >= 0 && end - origin > sampling.least) {
    from = start_before_years(reader, origin, end, falls, sampling);
  }
  // A byte 26 before there ends the text: the years are those before it,
  // and the part before the new start holds none.
  if (const int64_t stop = from > origin ? reader.find_end_of_text(origin, from) : from;
      stop < 0) {
    return taken;
  } else if (stop < from) {
    end = stop;
    reader.end_text_at(end);
    from = start_before_years(reader, origin, end, falls, sampling);
  }

  for (;;) {
    // The light pass: every line from `from` to the year count, to the end of the text.
    if (!reader.seek(from)) return taken;
    LogYears years;
    StartPoints points({from, LogYears()});
    // A point a MiB or so: the scan proper reads no more than that of a year it does not list.
    YearPass pass(years, piece, path == ScanPath::kFastFine ? 64 : size_t{1} << 20);
    std::string line;
    for (;;) {
      if (path != ScanPath::kPlain) {
        reader.pass_lines(pass);
        points.note(reader.position(), &years);
      }
      if (!reader.read_line_cut(&line, piece)) break;
      years.see(line);
    }
    if (!reader.status().ok()) return taken;
    const KnownYears known(years, now);
    // The lines before `from` lie in no year the scan lists when `from`'s
    // own year is earlier than those; else it begins further back.
    if (from > origin && known.year_of(0) >= first_year) {
      end = reader.position();
      const int64_t back = std::max(origin, from - std::max<int64_t>(end - from, sampling.step));
      from = start_before_years(reader, origin, back + sampling.step, 0, sampling);
      continue;
    }

    // The scan proper, over the same text (the lines written since are not
    // counted), from the last start point before which no line can be
    // listed: none of a year it lists names a month it wants.
    // (The plain path notes no point: it begins where the light pass did.)
    reader.end_text_at(reader.position());
    const StartPoint& start = points.before(known.first_index_of(first_year), wanted.months);
    if (!reader.seek(start.offset)) return taken;
    ScanLog log(reader, wanted, piece, start.years, known);
    for (;;) {
      if (path != ScanPath::kPlain) log.skip();
      int64_t offset = 0;
      CallRules::Step step = rules.next(log, &offset);
      if (step == CallRules::Step::kEnd) break;
      if (step == CallRules::Step::kNoCall) continue;
      if (!taken.first_offset) taken.first_offset = offset;
      ++taken.count;
    }
    return taken;
  }
}

}  // namespace board::call_scan
