#include "daily/runtime_error.h"

#include <cstdio>
#include <cstdlib>

namespace daily {

platform::Console& console() {
  static platform::Console out(1);
  return out;
}

void hide_cursor() { console().write("\x1b[?25l"); }

void show_cursor() { console().write("\x1b[?25h"); }

void runtime_error(int code, const char* location) {
  show_cursor();
  console().flush();
  std::fprintf(stderr, "Runtime error %d at %s.\n", code, location);
  std::exit(code);
}

}  // namespace daily
