// Fuzzes the log scan: any log must scan without fault, and a small buffer
// (lines cut at every place) must find exactly the rows a large one finds,
// the fast scan on every vector level, read or mapped, exactly those of the
// plain reading.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "callers/log_scan.h"
#include "platform/dos_text_reader.h"
#include "platform/fuzz/scratch_dir.h"
#include "platform/simd.h"

// The first byte picks the day and the window; the rest is the log.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string path =
      platform::fuzz::write_scratch_file("max.log", platform::fuzz::as_text(data + 1, size - 1));
  std::tm now{};
  now.tm_year = 126;
  now.tm_mon = data[0] % 12;
  now.tm_mday = 1 + data[0] % 28;
  now.tm_hour = 12;
  int32_t days = 1 + data[0] % 7;
  std::vector<std::string> exclude = {"sysop", "ann"};
  // A buffer of 0 reads through a mapping, in areas of `area` bytes.
  auto scan = [&](size_t buffer, callers::ScanPath way,
                  size_t area = platform::DosTextReader::kDefaultArea) {
    platform::DosTextReader in(buffer == 0 ? platform::DosTextReader::kDefaultBufferSize : buffer);
    std::vector<std::string> rows;
    if (!in.open(path).ok()) return rows;
    if (buffer == 0) in.read_by_mapping(area);
    int32_t n = callers::list_calls(
        in, exclude, callers::fix_window(now, days),
        [&rows](const callers::CallRow& r) {
          rows.push_back(r.user_name + "|" + r.month + "|" + r.calls_to_date + "|" + r.time_online);
        },
        way);
    if (n != static_cast<int32_t>(rows.size())) std::abort();
    return rows;
  };
  const std::vector<std::string> plain =
      scan(platform::DosTextReader::kDefaultBufferSize, callers::ScanPath::kPlain);
  for (platform::simd::Level level : platform::simd::levels()) {
    platform::simd::set_level(level);
    if (scan(16 + data[0] % 200, callers::ScanPath::kFast) != plain) std::abort();
    if (scan(platform::DosTextReader::kDefaultBufferSize, callers::ScanPath::kFast) != plain) {
      std::abort();
    }
    if (scan(0, callers::ScanPath::kFast) != plain) std::abort();
    if (scan(0, callers::ScanPath::kFast, 4096) != plain) std::abort();
  }
  return 0;
}
