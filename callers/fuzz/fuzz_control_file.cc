// Fuzzes the control-file reader: any bytes must give bounded settings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "callers/control_file.h"
#include "platform/dos_text_reader.h"

namespace {

// A name of this process's own, so that parallel fuzzing jobs keep apart.
std::string scratch_file() { return "/tmp/fuzz-control-" + std::to_string(std::random_device{}()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = scratch_file();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  platform::DosTextReader in(64);
  if (!in.open(path).ok()) return 0;
  callers::ControlSettings s;
  callers::read_control_text(in, &s);
  if (s.days < 1 || s.days > 7) std::abort();
  if (s.exclude_list.size() > callers::kExcludeEntries || s.exclude_list[0] != "sysop")
    std::abort();
  if (s.system.size() > callers::kBoardNameCapacity) std::abort();
  if (s.c_header.size() > callers::kColourCapacity) std::abort();
  for (const std::string& e : s.exclude_list) {
    if (e.size() > callers::kExcludeCapacity) std::abort();
  }
  return 0;
}
