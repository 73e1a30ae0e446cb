// bbsview: shows the board's display files as its callers see them, checks
// them, and publishes them as web pages.
#include "bbsview/run.h"

int main(int argc, char** argv) { return terminal::program_main(argc, argv, bbsview::kProgram); }
