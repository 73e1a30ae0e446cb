// bbsview: shows the board's display files as its callers see them, checks
// them, and publishes them as web pages.
#include "bbsview/run.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  platform::start_program();
  return bbsview::run(platform::arguments(argc, argv));
}
