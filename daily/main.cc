// veskar: today's callers list and the user list of a Maximus board.
#include "daily/run.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  platform::start_program();
  return static_cast<int>(daily::run(platform::arguments(argc, argv)));
}
