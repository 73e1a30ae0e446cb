// Fuzzes the control-file reader: any bytes must give bounded settings.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "callers/control_file.h"
#include "platform/dos_text_reader.h"
#include "testing/fuzz_scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path =
      platform::fuzz::write_scratch_file("callers.ctl", platform::fuzz::as_text(data, size));
  platform::DosTextReader in(64);
  if (!in.open(path).ok()) return 0;
  callers::ControlSettings s;
  callers::read_control_text(in, &s);
  if (s.days < 1 || s.days > 7) std::abort();
  // Index 0 exists for every input: the list starts out holding sysop, and read_control_text only
  // appends to it, so the default also stays first.
  if (s.exclude_list.size() > callers::kExcludeEntries || s.exclude_list[0] != "sysop")
    std::abort();
  if (s.system.size() > callers::kBoardNameCapacity) std::abort();
  // One colour stands for all six, since set_word cuts each of them to the same capacity through
  // its table.
  if (s.c_header.size() > callers::kColourCapacity) std::abort();
  for (const std::string& e : s.exclude_list) {
    if (e.size() > callers::kExcludeCapacity) std::abort();
  }
  return 0;
}
