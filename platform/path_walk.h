// The one way a path is looked up: one name at a time, each opened with
// O_PATH and O_NOFOLLOW from the directory before it, so that what is
// checked is what is then opened, with no gap between the two for a link to
// be planted in. Every open, look and replacement of files.h, atomic_file.h
// and the files above them walks its path here.
//
// The rule on symbolic links: a program that runs as root (effective user
// 0) follows a link only when root owns it or when every directory walked
// to it is writable by root alone (owned by root, no group or other write
// bit; a sticky bit does not make another user's link safe). Any other link
// is refused: the walk fails with IoStatus::LinkRefused, whose line says why
// and what to do, and the program ends with that line and exit code 1.
// Other users follow every link, as the system does. A link on /proc (the
// system's own, such as /proc/self/exe) is followed by the system.
#ifndef PLATFORM_PATH_WALK_H_
#define PLATFORM_PATH_WALK_H_

#include <string>

#include "platform/dos_error.h"

namespace platform {

// Whether a link that is a path's last name is followed.
enum class LastLink { kFollow, kKeep };

// The directory that holds a path's last name, open as an O_PATH descriptor,
// and that name: what the *at() calls take.
class WalkedName {
 public:
  WalkedName() = default;
  ~WalkedName();
  WalkedName(WalkedName&& other) noexcept;
  WalkedName& operator=(WalkedName&& other) noexcept;
  WalkedName(const WalkedName&) = delete;
  WalkedName& operator=(const WalkedName&) = delete;

  int dir() const { return dir_; }
  const char* name() const { return name_.c_str(); }
  // What an openat() or fstatat() of the name adds: no link is followed
  // there (the walk followed the links it allows), but on /proc.
  int open_flags() const;
  int stat_flags() const;
  // Gives the directory's descriptor to the caller.
  int release();

 private:
  friend IoStatus walk_path(const std::string& path, LastLink last, WalkedName* out);
  friend IoStatus read_last_link(const WalkedName& walked, const std::string& path,
                                 std::string* target);
  int dir_ = -1;
  std::string name_;
  bool system_follows_ = false;  // the name is on /proc: the system follows its links
  bool root_only_ = true;        // every directory walked to here is root's alone
};

// Walks `path` to its last name. With kFollow a link there is followed (a
// dangling one to the name it gives); with kKeep it stays the last name. A
// trailing slash makes the directory itself the last name ("."). A missing
// directory of the path gives 3, as does one that is no directory; one that
// may not be searched 5; a link the rule refuses, LinkRefused.
IoStatus walk_path(const std::string& path, LastLink last, WalkedName* out);

// Reads the link that is the last name of `walked` (walked from `path` with
// kKeep) into `target`, by the rule above. EINVAL when it is no link.
IoStatus read_last_link(const WalkedName& walked, const std::string& path, std::string* target);

// Opens `path` as open(2) would with `flags` and `mode` (close-on-exec
// added), links followed by the rule. A link that takes the last name's
// place between the walk and the open makes the walk start again.
IoStatus open_walked(const std::string& path, int flags, unsigned mode, int* fd);

}  // namespace platform

#endif  // PLATFORM_PATH_WALK_H_
