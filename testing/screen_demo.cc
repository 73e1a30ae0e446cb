// A small program that exercises the screen kit on a real terminal, for the
// end-to-end tests: `screen_demo MODE [VALUE]`.
//   form     a framed form with one field (VALUE is its start value) and a
//            yes/no question; the outcome is written on row 20
//   colours  'X' in every attribute: column fg + 1, row bg + 2; blink on row 10
//   stream   wrapping streamed writes and a scroll
//   keys     shows each key as "KEY code scan" on row 1 until Enter
//   wait     hides the cursor, sets colours and waits for a key forever
//   runtime  enters raw mode and ends with the run-time error report
//   env      writes the working directory, today's date and $DEMO on rows 1-3
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/process.h"
#include "terminal/console.h"
#include "terminal/field_editor.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"
#include "terminal/terminal.h"

namespace {

using terminal::Screen;

int run_form(Screen& screen, terminal::Keyboard& keys, const char* value) {
  screen.clear();
  screen.draw_frame(1, 1, 80, 25, 11, 14, " Setup ");
  screen.write_at(3, 3, "Your name                 : ", 2);
  std::string text = value;
  bool escaped = false;
  terminal::edit_field(screen, keys, {.column = 31, .row = 3, .maximum = 35}, "",
                       {.prompt = 1, .value = 30, .control = 1}, &escaped, &text);
  if (keys.ended()) return 1;
  screen.draw_frame(10, 15, 70, 17, 2, 14, "  Question ");
  bool yes = terminal::ask_yes_no(screen, keys, 12, 16,
                                  "Are setup correct for saving or not (Y/n) ? ", 15, 'Y');
  if (keys.ended()) return 1;
  std::string result =
      "value=[" + text + "] escaped=" + (escaped ? "1" : "0") + " yes=" + (yes ? "1" : "0");
  screen.write_at(3, 20, result, 15);
  return 0;
}

int run_colours(Screen& screen) {
  screen.clear();
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      screen.write_at(fg + 1, bg + 2, "X", static_cast<uint8_t>((bg << 4) | fg));
    }
  }
  screen.write_at(1, 10, "B", 0x9E);
  screen.write_at(1, 12, "\xC9\xCD\xBB\xB2", 7);
  return 0;
}

int run_stream(Screen& screen) {
  screen.set_background(0);
  screen.set_text_colour(15);
  screen.clear();
  screen.write(std::string(82, '\xB2'));
  screen.set_background(1);
  screen.write("\xC9");
  screen.set_text_colour(10);
  screen.set_background(0);
  screen.move_cursor(1, 25);
  screen.write_line("last row");
  screen.write("after scroll");
  return 0;
}

int run_keys(Screen& screen, terminal::Keyboard& keys) {
  screen.clear();
  for (;;) {
    terminal::Key key = keys.read_key();
    if (keys.ended()) return 1;
    std::string line = "KEY " + std::to_string(key.code) + " " + std::to_string(key.scan);
    screen.write_at(1, 1, line + "        ", 7);
    if (key.code == terminal::kEnter) return 0;
  }
}

int run_wait(Screen& screen, terminal::Keyboard& keys) {
  screen.clear();
  screen.hide_cursor();
  screen.set_text_colour(14);
  screen.set_background(1);
  screen.write("waiting");
  keys.read_key();
  return keys.ended() ? 1 : 0;
}

int run_env(Screen& screen) {
  char cwd[4096] = "";
  if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = 0;
  std::time_t now = std::time(nullptr);
  char date[32] = "";
  std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
  const char* demo = std::getenv("DEMO");
  screen.write_at(1, 1, cwd, 7);
  screen.write_at(1, 2, date, 7);
  screen.write_at(1, 3, demo ? demo : "(none)", 7);
  return 0;
}

int run_mode(const char* mode, const char* value, Screen& screen, terminal::Keyboard& keys) {
  if (std::strcmp(mode, "form") == 0) return run_form(screen, keys, value);
  if (std::strcmp(mode, "colours") == 0) return run_colours(screen);
  if (std::strcmp(mode, "stream") == 0) return run_stream(screen);
  if (std::strcmp(mode, "keys") == 0) return run_keys(screen, keys);
  if (std::strcmp(mode, "wait") == 0) return run_wait(screen, keys);
  if (std::strcmp(mode, "env") == 0) return run_env(screen);
  if (std::strcmp(mode, "runtime") == 0) {
    screen.write_at(1, 1, "about to fail", 0x1E);
    terminal::enter_raw_mode();
    platform::runtime_error_exit(5, "demo_write");
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::start_program();
  terminal::Console console;
  Screen screen(&console);
  terminal::Keyboard keys;
  int code = run_mode(argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : "", screen, keys);
  // Keys that ended end the run as they end the programs'.
  if (keys.ended()) return platform::finish(terminal::run_end_for(keys.end()));
  return code;
}
