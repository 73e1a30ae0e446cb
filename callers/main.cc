// callers: writes the callers of the last 24 hours or last days, read from the
// Maximus system log, as a MECCA display file, and shows the list on the console.
#include "callers/run.h"

int main(int argc, char** argv) { return terminal::program_main(argc, argv, callers::kProgram); }
