#include "platform/dos_error.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

struct Row {
  int err;
  int dos;
};

// The one table from operating-system errors to DOS numbers.
constexpr Row kTable[] = {
    {ENOENT, kDosFileNotFound},     {ENOTDIR, kDosPathNotFound},
    {ENAMETOOLONG, kDosPathNotFound}, {ELOOP, kDosPathNotFound},
    {EMFILE, kDosTooManyOpenFiles}, {ENFILE, kDosTooManyOpenFiles},
    {EACCES, kDosAccessDenied},     {EPERM, kDosAccessDenied},
    {EROFS, kDosAccessDenied},      {ETXTBSY, kDosAccessDenied},
    {EISDIR, kDosAccessDenied},     {EBUSY, kDosAccessDenied},
    {EEXIST, kDosAccessDenied},     {EBADF, kDosInvalidHandle},
    {ENOSPC, kDosWriteFault},       {EDQUOT, kDosWriteFault},
    {EFBIG, kDosWriteFault},
};

}  // namespace

int dos_error_from_errno(int err, IoKind kind) {
  if (err == 0) return kDosOk;
  for (const Row& row : kTable) {
    if (row.err == err) return row.dos;
  }
  switch (kind) {
    case IoKind::kRead:
      return kDosReadFault;
    case IoKind::kWrite:
      return kDosWriteFault;
    case IoKind::kOpen:
      break;
  }
  return kDosAccessDenied;
}

std::string system_text(int err) { return std::strerror(err); }

}  // namespace platform
