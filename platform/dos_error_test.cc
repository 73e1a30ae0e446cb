/*
 * Checks the errno translation against literal DOS numbers, and the message text for one errno.
 */
#include "platform/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

TEST(DosError, MapsSystemErrorsToDosNumbers) {
  struct Case {
    int err;
    IoKind kind;
    int want;
  };
  // The wanted numbers are written out, so a changed enumerator fails here. EIO stands twice,
  // giving 100 for a read and 101 for a write: there the kind of operation decides.
  const Case kCases[] = {
      {0, IoKind::kOpen, 0},         {ENOENT, IoKind::kOpen, 2},   {ENOTDIR, IoKind::kOpen, 3},
      {EMFILE, IoKind::kOpen, 4},    {EACCES, IoKind::kOpen, 5},   {EROFS, IoKind::kWrite, 5},
      {ETXTBSY, IoKind::kOpen, 5},   {EISDIR, IoKind::kOpen, 5},   {EBADF, IoKind::kRead, 6},
      {EIO, IoKind::kRead, 100},     {EIO, IoKind::kWrite, 101},   {ENOSPC, IoKind::kWrite, 101},
      {EDQUOT, IoKind::kWrite, 101}, {EFBIG, IoKind::kWrite, 101},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.want, dos_error_from_errno(c.err, c.kind)) << "errno " << c.err;
  }
}

TEST(DosError, SystemTextIsTheLibraryText) {
  EXPECT_EQ("No such file or directory", system_text(ENOENT));
}

}  // namespace
}  // namespace platform
