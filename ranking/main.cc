// quorvine: the ranking report of an Opus-CBCS board, and its install mode.
#include <clocale>

#include "platform/console.h"
#include "ranking/program.h"
#include "ranking/screen.h"
#include "ranking/settings_block.h"

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  platform::Console console;
  ranking::Screen screen(&console);
  ranking::Program program(&screen, ranking::stored_settings_block());
  if (ranking::wants_install_mode(argc, argv)) {
    return 0;  // install mode: to come
  }
  program.report_mode();
}
