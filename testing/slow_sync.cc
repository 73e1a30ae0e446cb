// A stand-in for fsync that tests preload (LD_PRELOAD) into a program to
// make its syncs slow, so that a signal can arrive while a file is being
// synced. Before each sync it creates the file named by SLOW_SYNC_MARKER
// (the test then knows the sync has begun) and waits SLOW_SYNC_MS
// milliseconds; then the real fsync runs. Built for the tests only.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

using SyncFunction = int (*)(int);

SyncFunction real_fsync() {
  void* found = dlsym(RTLD_NEXT, "fsync");
  SyncFunction real = nullptr;
  std::memcpy(&real, &found, sizeof real);
  return real;
}

}  // namespace

extern "C" int fsync(int fd) {
  static SyncFunction real = real_fsync();
  if (const char* marker = std::getenv("SLOW_SYNC_MARKER")) {
    int made = open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (made >= 0) close(made);
  }
  if (const char* ms = std::getenv("SLOW_SYNC_MS")) {
    long wait = std::strtol(ms, nullptr, 10);
    timespec ts{wait / 1000, (wait % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
  }
  return real(fd);
}
