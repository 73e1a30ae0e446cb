// DOS error numbers, which every program shows, latches and uses as exit
// code, so that batch files see the same codes as on the old board, and
// IoStatus, the result of every file operation of the platform layer.
#ifndef PLATFORM_DOS_ERROR_H_
#define PLATFORM_DOS_ERROR_H_

#include <string>
#include <utility>

namespace platform {

enum DosError : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosInvalidFormat = 11,  // a file that is not what it should be (no program file)
  kDosReadFault = 100,     // disk read error, or a read past the end of a file
  kDosWriteFault = 101,    // disk full, quota, I/O error on write, file too large
  kDosFileNotOpen = 103,
};

// What the failing call was doing; an errno with no row of its own maps to
// the fault of that kind of operation.
enum class IoKind { kOpen, kRead, kWrite };

// Returns the DOS error number for `err` (an errno value); 0 for 0.
int dos_error_from_errno(int err, IoKind kind);

// Returns the system's text for an errno value ("No such file or directory").
std::string system_text(int err);

// The reason given for a link that the rule on symbolic links refused.
constexpr char kLinkRefused[] = "Symbolic link refused";

// The outcome of a file operation: the DOS number that the programs show and
// exit with, and the errno behind it for the system's text (0 where the
// failure has no errno, such as a read past the end).
struct IoStatus {
  int dos = kDosOk;
  int error = 0;
  // A refusal of the platform's own that no errno names ("not a regular
  // file"); null otherwise.
  const char* reason = nullptr;
  // A link that the rule on symbolic links (path_walk.h) refused on the
  // way: the whole line that ends the run, "PATH: symbolic link LINK
  // refused: ...", with 5; empty otherwise. Whatever the operation was, the
  // program ends with this line and exit code 1 (RunEnd::ForFailure).
  std::string link_refusal{};

  bool ok() const { return dos == kDosOk; }
  bool link_refused() const { return !link_refusal.empty(); }
  // The text of the failure: the reason, else its errno's system text, else
  // the DOS number's.
  std::string text() const;

  static IoStatus Ok() { return {}; }
  static IoStatus FromErrno(int err, IoKind kind) { return {dos_error_from_errno(err, kind), err}; }
  static IoStatus Dos(int dos) { return {dos, 0}; }
  // Access denied for `why`, a text that lives as long as the program.
  static IoStatus Refused(const char* why) { return {kDosAccessDenied, 0, why}; }
  static IoStatus LinkRefused(std::string line) {
    return {kDosAccessDenied, 0, kLinkRefused, std::move(line)};
  }
};

// The reason given for a device, FIFO or socket where a file is expected.
constexpr char kNotARegularFile[] = "Not a regular file";

}  // namespace platform

#endif  // PLATFORM_DOS_ERROR_H_
