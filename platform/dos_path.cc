/*
 * Turns a DOS-style name into a Linux path by walking it from the left, one component at a time. A
 * component that exists as written is taken at once; otherwise its directory is searched for an
 * entry that differs only in the case of A-Z. After the first component that matches nothing, the
 * rest is copied without touching the disk. The other functions work on the text alone: comparing,
 * ending a directory name and spotting a drive letter.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

namespace platform {
namespace {

// Not tolower(), whose answer depends on the locale: bytes from 128 up must stay as they are.
char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool exists(const std::string& path) {
  struct stat st;
  // lstat, so a dangling link counts as an existing entry and keeps its name.
  return lstat(path.c_str(), &st) == 0;
}

// Returns the first entry of `dir` (byte order) equal to `want` ignoring case.
std::optional<std::string> find_ignoring_case(const std::string& dir, std::string_view want) {
  // An empty `dir` is the start of a relative name, which means the current directory.
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = readdir(d)) {
    std::string_view name(e->d_name);
    if (!equal_ignoring_case(name, want)) continue;
    // readdir gives entries in no set order, so the smallest name is kept to make the answer the
    // same on each run: LOG before log.
    if (!best || name < *best) best = std::string(name);
  }
  closedir(d);
  return best;
}

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

std::string resolve_dos_path(std::string_view name) {
  std::string result;
  size_t i = 0;
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) {
    result = "/";
    i = 1;
  }
  bool resolving = true;
  while (i <= name.size()) {
    size_t end = name.find_first_of("/\\", i);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(i, end - i);
    bool last = end == name.size();
    if (!part.empty()) {
      std::string dir = result;
      std::string candidate = result + std::string(part);
      // The exact spelling wins before any search: with both LOG and log there, "log" stays log.
      if (resolving && part != "." && part != ".." && !exists(candidate)) {
        if (auto found = find_ignoring_case(dir, part)) {
          candidate = result + *found;
        } else {
          resolving = false;  // nothing below a missing entry can exist
        }
      }
      result = candidate;
      // `result` now ends in a slash, so the next component can be appended directly. A separator
      // at the end survives ("Max\" gives "Max/"), while a doubled one adds nothing ("a//b" gives
      // "a/b").
      if (!last) result += '/';
    } else if (!last && !result.empty() && result.back() != '/') {
      result += '/';
    }
    i = end + 1;
  }
  return result;
}

std::string add_separator(std::string_view text) {
  std::string out(text);
  if (out.empty()) return out;
  char last = out.back();
  if (last == '\\' || last == '/' || last == ':') return out;
  size_t typed = out.find_last_of("\\/");
  // "/srv\max" has its last separator at index 4, a backslash, and becomes "/srv\max\".
  out.push_back(typed == std::string::npos ? '\\' : out[typed]);
  return out;
}

bool has_drive_letter(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

std::string dos_path_note(std::string_view value, std::string_view setting, std::string_view how) {
  if (!has_drive_letter(value)) return "";
  return std::string(value) + " is a DOS path; on Linux set " + std::string(setting) + " with " +
         std::string(how);
}

}  // namespace platform
