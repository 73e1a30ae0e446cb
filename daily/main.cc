#include <clocale>
#include <csignal>
#include <string>
#include <vector>

#include "daily/veskar.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  platform::start_terminal();
  // A console pipe that closes early must not stop the lists being written.
  std::signal(SIGPIPE, SIG_IGN);
  // Past a file-size limit a write fails (error 101) instead of killing the run.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  return static_cast<int>(daily::run(args));
}
