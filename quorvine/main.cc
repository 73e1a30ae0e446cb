// quorvine: the ranking report of an Opus-CBCS board, and its install mode.
#include "quorvine/run.h"

int main(int argc, char** argv) { return terminal::program_main(argc, argv, quorvine::kProgram); }
