#include <clocale>
#include <string>
#include <vector>

#include "daily/veskar.h"

int main(int argc, char** argv) {
  std::setlocale(LC_CTYPE, "");
  std::vector<std::string> args(argv + 1, argv + argc);
  return static_cast<int>(daily::run(args));
}
