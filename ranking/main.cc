// quorvine: the ranking report of an Opus-CBCS board, and its install mode.
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/process.h"
#include "ranking/install_mode.h"
#include "ranking/program.h"
#include "ranking/program_file.h"
#include "ranking/settings_block.h"

int main(int argc, char** argv) {
  platform::start_program();
  platform::Console console;
  platform::Screen screen(&console);
  ranking::Program program(&screen, ranking::stored_settings_block());
  if (ranking::wants_install_mode(argc, argv)) {
    platform::Keyboard keys;
    keys.start();  // raw before the form is drawn, so keys typed meanwhile are not echoed onto it
    return ranking::install_mode(&program, &keys, ranking::write_settings_block);
  }
  program.report_mode();
}
