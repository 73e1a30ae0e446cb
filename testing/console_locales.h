// The two consoles a program's echo of stored text is checked on: one that
// is not UTF-8 (LC_ALL=C), where a byte that is no safe character shows as
// "?", and a UTF-8 one, where code page 437 shows as its characters.
//
//   for (const auto& [locale, shown] : on_both_consoles("Jo?Ek", "Jo\u00A2Ek")) ...
#ifndef TESTING_CONSOLE_LOCALES_H_
#define TESTING_CONSOLE_LOCALES_H_

#include <array>
#include <string>
#include <utility>

namespace testing_support {

// What a run shows on the console of `locale` (an environment entry).
struct ShownOn {
  const char* locale;
  std::string shown;
};

// Both consoles, each with what it must show.
inline std::array<ShownOn, 2> on_both_consoles(std::string on_8bit, std::string on_utf8) {
  return {{{"LC_ALL=C", std::move(on_8bit)}, {"LC_ALL=C.UTF-8", std::move(on_utf8)}}};
}

}  // namespace testing_support

#endif  // TESTING_CONSOLE_LOCALES_H_
