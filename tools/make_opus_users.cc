// Writes an Opus-CBCS 1.10 user file ("USER.DAT") of N records of 1024 bytes
// for the demo, the tests and the benchmark: made-up names, calls, upload
// and download totals, the same for the same seed.
//
//   make-opus-users [--force] COUNT PATH [SEED]
// An existing PATH is refused unless --force.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "quorvine/user_table.h"
#include "tools/record_writer.h"

namespace {

const char* const kFirst[] = {"Ann",   "Bo",   "Carla",  "Dries", "Elin",  "Femke",   "Gus",
                              "Hanne", "Ivo",  "Jet",    "Kees",  "Lotte", "Maarten", "Nina",
                              "Otto",  "Pien", "Quinn",  "Ruud",  "Saar",  "Tijs",    "Ute",
                              "Vera",  "Wim",  "Xander", "Yara",  "Zeger"};
const char* const kLast[] = {"Aalders",     "Brink",    "Claassen",  "Dijkstra",  "Eekhof",
                             "Frericks",    "Groen",    "Hoekstra",  "IJzerman",  "Jansma",
                             "Kloosterman", "Lammers",  "Mulder",    "Noordhoek", "Oosting",
                             "Postma",      "Quist",    "Rademaker", "Smit",      "Terpstra",
                             "Uiterwijk",   "Veenstra", "Wiersma",   "Zijlstra"};

}  // namespace

constexpr char kUsage[] = "usage: make-opus-users [--force] COUNT PATH [SEED]\n";
constexpr char kAbout[] =
    "Writes an Opus-CBCS 1.10 user file (USER.DAT) of COUNT made-up users of 1024\n"
    "bytes each, the same for the same SEED.\n"
    "  -h, --help, /?  show this help and exit\n"
    "  --version       show the version and exit\n";

int main(int argc, char** argv) {
  bool force = false;
  if (auto code = tools::start_generator(&argc, argv, "make-opus-users", kUsage, kAbout, &force)) {
    return platform::finish(*code);
  }
  long count = std::strtol(argv[1], nullptr, 10);
  std::mt19937 random(static_cast<unsigned>(tools::number_argument(argc, argv, 3, 1990)));
  std::geometric_distribution<int> calls(0.01);
  std::geometric_distribution<int> kilobytes(0.0005);
  return platform::finish(tools::write_records(
      argv[2], count, quorvine::kRecordSize, force, [&](long i, unsigned char* record) {
        std::string name = "Kelbo Urvind";  // the sysop, left out by default
        if (i > 0) {
          // One draw after the other, so that every compiler makes the same records.
          const char* last = kLast[random() % std::size(kLast)];
          name = std::string(kFirst[random() % std::size(kFirst)]) + " " + last;
        }
        if (i > 0 && random() % 4 == 0) name += " " + std::to_string(i);  // keeps names apart
        quorvine::OpusUser user;
        user.name = name;
        user.city = "Somewhere, NL";  // not read by the ranking
        user.calls = static_cast<uint16_t>(std::min(calls(random), 65535));
        user.uploads = static_cast<uint32_t>(random() % 3 == 0 ? 0 : kilobytes(random));
        user.downloads = static_cast<uint32_t>(kilobytes(random));
        quorvine::pack_opus_user(user, record);
      }));
}
