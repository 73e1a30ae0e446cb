// quorvine: the ranking report of an Opus-CBCS board, and its install mode.
#include "platform/process.h"
#include "ranking/run.h"

int main(int argc, char** argv) {
  platform::start_program();
  return static_cast<int>(ranking::run(platform::arguments(argc, argv)));
}
