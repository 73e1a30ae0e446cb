// The benchmark's floor: one plain read() pass over a file in 1 MiB buffers,
// the bytes touched once (a sum of one byte per page), as fast as reading the
// file can be without a mapping. Prints the byte count.
//   read-pass FILE
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/fd_io.h"
#include "platform/path_walk.h"
#include "platform/process.h"
#include "platform/run_end.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    return platform::finish(platform::RunEnd::Failure("usage: read-pass FILE", 2));
  }
  int fd = -1;
  if (platform::IoStatus opened = platform::open_walked(argv[1], O_RDONLY, 0, &fd);
      !opened.ok()) {
    return platform::finish(platform::RunEnd::ForFailure(
        opened, platform::RunEnd::Failure(std::string(argv[1]) + ": " + opened.text())));
  }
  std::vector<char> buf(1 << 20);
  long long total = 0;
  unsigned sum = 0;
  for (size_t got = buf.size(); got == buf.size();) {
    if (int error = platform::read_full(fd, buf.data(), buf.size(), &got); error != 0) {
      return platform::finish(platform::RunEnd::Failure(std::string(argv[1]) + ": " +
                                                            platform::system_text(error)));
    }
    for (size_t i = 0; i < got; i += 4096) sum += static_cast<unsigned char>(buf[i]);
    total += static_cast<long long>(got);
  }
  close(fd);
  std::printf("%lld %u\n", total, sum & 1);
  return 0;
}
