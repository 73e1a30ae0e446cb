// Compiles MECCA source (.mec) into the bytes of a display file the way the
// board's MECCA compiler does, with what it would complain about: a word
// it does not know, a `[` never closed, a colour that is none.
#ifndef BBSVIEW_MECCA_COMPILER_H_
#define BBSVIEW_MECCA_COMPILER_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bbsview/display_decoder.h"

namespace bbsview {

// A place in a file where something is wrong, lines and columns from 1.
struct Problem {
  int line = 0;
  int column = 0;
  std::string what;

  bool operator==(const Problem&) const = default;
};

// Takes each problem as it is found: a MECCA file's all before its rows.
using ProblemSink = std::function<void(const Problem&)>;

struct CompiledMecca {
  std::string bytes;              // the display file
  SourceNotes notes;              // the words behind its commands
  std::vector<Problem> problems;  // empty when it compiles cleanly
};

// A file that [include] or [copy] names, as the reader of such names found it.
struct NamedFile {
  bool found = false;
  std::string bytes;  // when found
  std::string error;  // when not: why, "file not found" and the like
};

// Reads the file that a name in the source stands for.
using NamedFileReader = std::function<NamedFile(std::string_view name)>;

// The deepest [include] within an [include]; one past it is a problem.
constexpr int kIncludeDepthLimit = 8;

// Returns `source` compiled. The files that [include] (compiled in) and
// [copy] (copied in as they are) name are read through `files`; a file it
// cannot read is a problem. Without `files` they are not read: a marker
// stands where their text would go.
CompiledMecca compile_mecca(std::string_view source, const NamedFileReader& files = {});

}  // namespace bbsview

#endif  // BBSVIEW_MECCA_COMPILER_H_
