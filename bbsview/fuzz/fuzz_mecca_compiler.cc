// Fuzzes the MECCA compiler and the reading of what it writes: any source
// must compile to bytes that render, with problems placed inside the source.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bbsview/display_reader.h"
#include "bbsview/mecca_compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view source(reinterpret_cast<const char*>(data), size);
  bbsview::CompiledMecca m = bbsview::compile_mecca(source);
  for (const bbsview::Problem& p : m.problems) {
    if (p.line < 1 || p.column < 1 || static_cast<size_t>(p.line) > size + 1) std::abort();
  }
  for (const auto& [offset, word] : m.notes.words) {
    if (offset >= m.bytes.size() || word.empty()) std::abort();
  }
  bbsview::ScreenGrid grid;
  bbsview::read_display_file(m.bytes, &grid, &m.notes);
  return 0;
}
