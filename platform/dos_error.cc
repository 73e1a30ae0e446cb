/*
 * Translates errno values to DOS error numbers and gives a status its message. A table maps the
 * listed errors, and the rest fall back on the kind of operation that failed. IoStatus::text()
 * takes the first source that is set: the reason, then the system's text for the errno, then a
 * text for the DOS number.
 */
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
    {ENOENT, kDosFileNotFound},  {ENOTDIR, kDosPathNotFound},    {ENAMETOOLONG, kDosPathNotFound},
    {ELOOP, kDosPathNotFound},   {EMFILE, kDosTooManyOpenFiles}, {ENFILE, kDosTooManyOpenFiles},
    {EACCES, kDosAccessDenied},  {EPERM, kDosAccessDenied},      {EROFS, kDosAccessDenied},
    {ETXTBSY, kDosAccessDenied}, {EISDIR, kDosAccessDenied},     {EBUSY, kDosAccessDenied},
    {EEXIST, kDosAccessDenied},  {EBADF, kDosInvalidHandle},     {ENOSPC, kDosWriteFault},
    {EDQUOT, kDosWriteFault},    {EFBIG, kDosWriteFault},
};

}  // namespace

int dos_error_from_errno(int err, IoKind kind) {
  if (err == 0) return kDosOk;
  for (const Row& row : kTable) {
    if (row.err == err) return row.dos;
  }
  // An errno outside the table, such as EIO, becomes a read fault on a read, a write fault on a
  // write and access denied on an open.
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

// The returned string is a copy, because a later strerror() call may overwrite its buffer.
std::string system_text(int err) { return std::strerror(err); }

std::string IoStatus::text() const {
  if (reason != nullptr) return reason;
  // The errno goes before the DOS number because it says more: EACCES and EROFS both map to access
  // denied.
  if (error != 0) return system_text(error);
  switch (dos) {
    case kDosOk:
      return "Success";
    case kDosFileNotFound:
      return "File not found";
    case kDosPathNotFound:
      return "Path not found";
    case kDosTooManyOpenFiles:
      return "Too many open files";
    case kDosAccessDenied:
      return "Access denied";
    case kDosInvalidHandle:
      return "Invalid handle";
    case kDosInvalidFormat:
      return "Invalid format";
    case kDosReadFault:
      return "Read past the end of the file";
    case kDosWriteFault:
      return "Disk write error";
    case kDosFileNotOpen:
      return "File not open";
    default:
      return "DOS error " + std::to_string(dos);
  }
}

}  // namespace platform
