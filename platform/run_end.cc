#include "platform/run_end.h"

#include <cstdlib>

namespace platform {

int finish(const RunEnd& end) {
  if (end.stop == RunEnd::Stop::kInterrupt) interrupt_exit();
  if (end.stop == RunEnd::Stop::kAtOnce) run_exit_hooks();  // the terminal restored before the lines
  if (!end.complaint.empty()) warn(end.complaint);
  if (!end.note.empty()) warn(end.note);
  if (end.dos != 0) runtime_error_exit(end.dos, end.location);
  // Not through main's return: what the run holds is not written on the way out.
  if (end.stop == RunEnd::Stop::kAtOnce) std::exit(end.code);
  return end.code;
}

}  // namespace platform
