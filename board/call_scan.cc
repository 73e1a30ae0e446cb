#include "board/call_scan.h"

#include <array>
#include <cstring>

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

// The latest start point of each of the last few year indexes: a window
// reaches back a year at most, so the one to begin at is among them.
class StartPoints {
 public:
  void note(int64_t offset, const LogYears& years) {
    if (count_ > 0 && points_[count_ - 1].years.boundaries() == years.boundaries()) {
      points_[count_ - 1] = {offset, years};
      return;
    }
    if (count_ == points_.size()) {
      for (size_t i = 1; i < count_; ++i) points_[i - 1] = points_[i];
      --count_;
    }
    points_[count_++] = {offset, years};
  }

  // The latest point before which every line has a year index below
  // `first`, or `origin` when none is known.
  const StartPoint& before(int64_t first, const StartPoint& origin) const {
    for (size_t i = count_; i-- > 0;) {
      if (points_[i].years.boundaries() < first) return points_[i];
    }
    return origin;
  }

 private:
  std::array<StartPoint, 4> points_{};
  size_t count_ = 0;
};

}  // namespace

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

Taken scan_calls(platform::DosTextReader& reader, const maximus_log::CallingFilter& wanted,
                 size_t piece, CallRules& rules, const std::tm& now, int first_year,
                 ScanPath path) {
  // The light pass: every line to the year count, to the end of the text.
  const StartPoint origin{reader.position(), LogYears()};
  LogYears years;
  StartPoints points;
  // A point a MiB or so: the scan proper reads no more than that of a year it does not list.
  YearPass pass(years, piece, path == ScanPath::kFastFine ? 64 : size_t{1} << 20);
  std::string line;
  for (;;) {
    if (path != ScanPath::kPlain) {
      reader.pass_lines(pass);
      points.note(reader.position(), years);
    }
    if (!reader.read_line_cut(&line, piece)) break;
    years.see(line);
  }
  Taken taken;
  if (!reader.status().ok()) return taken;

  // The scan proper, over the same text (the lines written since are not
  // counted), from the last start point before the first year it may list.
  const KnownYears known(years, now);
  reader.end_text_at(reader.position());
  const StartPoint& start =
      path != ScanPath::kPlain ? points.before(known.first_index_of(first_year), origin) : origin;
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

}  // namespace board::call_scan
