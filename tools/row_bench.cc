// A micro benchmark of the list's rows: ROWS calls (80,000 unless told, a
// dense log's week) written through callers' MeccaOutput to a display file
// in a scratch directory and to a console on /dev/null, for each kind of
// console. Prints the best of five runs of each kind in nanoseconds a row.
//   callers-rows [ROWS]
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "callers/mecca_output.h"
#include "platform/display_file.h"
#include "terminal/console.h"

namespace {

// Rows as a board's log gives them: short and long names, a few with a
// bracket or a byte above 127, every day, hour and minute.
std::vector<callers::CallRow> sample_rows(int count) {
  const char* const kNames[] = {
      "A. User",       "Jo", "Sysop's Best Friend From Far Away", "J\x81rgen M\x94ller", "[Eve]",
      "Theodora Quill"};
  const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun"};
  std::vector<callers::CallRow> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    callers::CallRow row;
    row.day = 1 + i % 31;
    row.month = kMonths[i % 6];
    row.hour = i % 24;
    row.minute = (i * 7) % 60;
    row.user_name = kNames[i % 6];
    row.calls_to_date = std::to_string(1 + (i * 37) % 20000);
    row.time_online = std::to_string((i * 13) % 300);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Returns the nanoseconds a row of one run took, or -1 when the file could not be made.
double one_run(const std::vector<callers::CallRow>& rows, const std::string& name, int console_fd,
               bool translate, platform::ConsoleMode mode) {
  callers::ControlSettings settings;
  platform::DisplayFile file;
  if (!file.create(name).ok()) return -1;
  auto start = std::chrono::steady_clock::now();
  {
    terminal::Console console(console_fd, translate, mode);
    callers::MeccaOutput out(settings, console, file);
    for (const callers::CallRow& row : rows) out.write_row(row);
  }
  auto end = std::chrono::steady_clock::now();
  file.abandon();
  return std::chrono::duration<double, std::nano>(end - start).count() /
         static_cast<double>(rows.size());
}

}  // namespace

int main(int argc, char** argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 80000;
  if (count <= 0) {
    std::fprintf(stderr, "callers-rows: usage: callers-rows [ROWS]\n");
    return 2;
  }
  char dir[] = "/tmp/callers-rows-XXXXXX";
  int null_fd = open("/dev/null", O_WRONLY);
  if (mkdtemp(dir) == nullptr || null_fd < 0) {
    std::fprintf(stderr, "callers-rows: cannot make a scratch directory or open /dev/null\n");
    return 1;
  }
  const std::vector<callers::CallRow> rows = sample_rows(count);
  const std::string name = std::string(dir) + "/rows.mec";
  struct Kind {
    const char* label;
    bool translate;
    platform::ConsoleMode mode;
  };
  const Kind kKinds[] = {
      {"code page 437 console", false, platform::ConsoleMode::kTerminal},
      {"UTF-8 console", true, platform::ConsoleMode::kTerminal},
      {"UTF-8 plain lines", true, platform::ConsoleMode::kPlain},
  };
  for (const Kind& k : kKinds) {
    double best = -1;
    for (int run = 0; run < 5; ++run) {
      double ns = one_run(rows, name, null_fd, k.translate, k.mode);
      if (ns >= 0 && (best < 0 || ns < best)) best = ns;
    }
    std::printf("%-22s %8.1f ns a row (%d rows, best of 5)\n", k.label, best, count);
  }
  close(null_fd);
  rmdir(dir);
  return 0;
}
