#include "platform/run_end.h"

namespace platform {

int finish(const RunEnd& end) {
  if (!end.complaint.empty()) {
    if (end.named) {
      warn(end.complaint);
    } else {
      warn_line(end.complaint);
    }
  }
  if (end.dos != 0) runtime_error_exit(end.dos, end.location);
  return end.code;
}

}  // namespace platform
