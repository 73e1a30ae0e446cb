#include "daily/runtime_error.h"

#include "platform/process.h"
#include "platform/terminal.h"

namespace daily {

platform::Console& console() {
  static platform::Console out(1);
  return out;
}

platform::Screen& screen() {
  static platform::Screen s(&console());
  return s;
}

platform::Keyboard& keyboard() {
  static platform::Keyboard keys(0);
  return keys;
}

// The console's own cursor writes leave the cursor where the text put it;
// the screen would move it to its own idea of the cursor position.
void hide_cursor() {
  platform::note_screen_output();
  console().write("\x1b[?25l");
}

void show_cursor() {
  platform::note_screen_output();
  console().write("\x1b[?25h");
}

void runtime_error(int code, const char* location) {
  console().flush();
  platform::runtime_error_exit(code, location);
}

}  // namespace daily
