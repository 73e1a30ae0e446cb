// veskar: today's callers list and the user list of a Maximus board.
#include "veskar/run.h"

int main(int argc, char** argv) { return terminal::program_main(argc, argv, veskar::kProgram); }
