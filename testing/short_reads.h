// For a test program run again with the fault_inject library preloaded
// (board_short_read_test): the name that marks the files whose reads it
// makes short, and how many reads it has disturbed.
#ifndef TESTING_SHORT_READS_H_
#define TESTING_SHORT_READS_H_

#include <dlfcn.h>

#include <cstdlib>

namespace testing_support {

// A file whose name holds this is read short under the library (FAULT_PATH).
inline constexpr char kDisturbed[] = "disturbed";

// Returns the reads the library has disturbed so far, or -1 when the
// program runs without it.
inline long disturbed_reads() {
  void* counter = dlsym(RTLD_DEFAULT, "fault_inject_short_reads");
  return counter == nullptr ? -1 : *static_cast<long*>(counter);
}

// True when the program was started to be read short (FAULT_SHORT_READ).
inline bool reads_made_short() { return std::getenv("FAULT_SHORT_READ") != nullptr; }

}  // namespace testing_support

#endif  // TESTING_SHORT_READS_H_
