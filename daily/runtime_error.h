// The program's console, screen and keyboard, and its way out on an
// unhandled I/O failure.
#ifndef DAILY_RUNTIME_ERROR_H_
#define DAILY_RUNTIME_ERROR_H_

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace daily {

// The console on standard output that every message of the program goes to.
platform::Console& console();
// The screen of the setup form, drawn on console().
platform::Screen& screen();
// The keyboard on standard input.
platform::Keyboard& keyboard();

// Hides the text cursor; shows it again in its normal shape.
void hide_cursor();
void show_cursor();

// Ends the run with "Runtime error N at LOCATION." on standard error and
// exit code `code`, after the console is flushed and the terminal restored.
[[noreturn]] void runtime_error(int code, const char* location);

}  // namespace daily

#endif  // DAILY_RUNTIME_ERROR_H_
