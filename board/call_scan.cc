#include "board/call_scan.h"

#include <cstring>

namespace board::call_scan {
namespace {

// The calls found, held until the end of the log tells their years: packed
// one after the other in one buffer rather than in strings of their own.
class HeldCalls {
 public:
  void push(const FoundCall& call) {
    Header h{call.year_index, call.offset, static_cast<uint32_t>(call.record.size()),
             static_cast<int32_t>(call.years_back)};
    bytes_.append(reinterpret_cast<const char*>(&h), sizeof h);
    bytes_ += call.record;
  }

  // Lets go of the calls that can no longer lie in their year: their calling
  // line lies more years back than they may.
  void drop_past_years(const maximus_log::LogYears& years) {
    while (head_ < bytes_.size()) {
      Header h = header_at(head_);
      if (years.year_index() - h.year_index <= h.years_back) break;
      head_ += sizeof h + h.size;
    }
    if (head_ > bytes_.size() / 2) {
      bytes_.erase(0, head_);
      head_ = 0;
    }
  }

  // Hands each call that lies in its year to `rules`, in order.
  // REQUIRES: every line of the log has been seen by `years`.
  Taken take_in_year(const maximus_log::LogYears& years, const std::tm& now,
                     CallRules& rules) const {
    const int year = now.tm_year + 1900;
    Taken taken;
    for (size_t at = head_; at < bytes_.size();) {
      Header h = header_at(at);
      at += sizeof h;
      if (years.year_of(h.year_index, now) == year - h.years_back) {
        if (!taken.first_offset) taken.first_offset = h.offset;
        rules.take(std::string_view(bytes_).substr(at, h.size));
        ++taken.count;
      }
      at += h.size;
    }
    return taken;
  }

 private:
  struct Header {
    int64_t year_index;
    int64_t offset;
    uint32_t size;  // of the record after it
    int32_t years_back;
  };

  Header header_at(size_t at) const {
    Header h;
    std::memcpy(&h, bytes_.data() + at, sizeof h);
    return h;
  }

  std::string bytes_;
  size_t head_ = 0;  // the first call still held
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

void put_number(std::string* record, int32_t value) {
  record->append(reinterpret_cast<const char*>(&value), sizeof value);
}

void put_text(std::string* record, std::string_view text) {
  uint16_t size = static_cast<uint16_t>(text.size());
  record->append(reinterpret_cast<const char*>(&size), sizeof size);
  record->append(text);
}

int32_t RecordReader::number() {
  int32_t value;
  std::memcpy(&value, rest_.data(), sizeof value);
  rest_.remove_prefix(sizeof value);
  return value;
}

std::string_view RecordReader::text() {
  uint16_t size;
  std::memcpy(&size, rest_.data(), sizeof size);
  std::string_view text = rest_.substr(sizeof size, size);
  rest_.remove_prefix(sizeof size + size);
  return text;
}

Taken scan_calls(platform::DosTextReader& reader, const maximus_log::CallingFilter& wanted,
                 size_t piece, CallRules& rules, const std::tm& now, ScanPath path) {
  ScanLog log(reader, wanted, piece);
  HeldCalls held;
  FoundCall call;
  for (;;) {
    if (path == ScanPath::kFast) log.skip();
    call.record.clear();
    CallRules::Step step = rules.next(log, &call);
    if (step == CallRules::Step::kEnd) break;
    if (step == CallRules::Step::kNoCall) continue;
    held.drop_past_years(log.years());
    held.push(call);
  }
  return held.take_in_year(log.years(), now, rules);
}

}  // namespace board::call_scan
