// Writes an Opus-CBCS 1.10 user file ("USER.DAT") of N records of 1024 bytes
// for the demo, the tests and the benchmark: made-up names, calls, upload
// and download totals, the same for the same seed.
//
//   make-opus-users [--force] FILE COUNT [SEED]
// An existing FILE is refused unless --force; the older COUNT FILE is taken
// too when FILE is no whole number.
#include <algorithm>
#include <cstdint>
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

constexpr char kUsage[] = "usage: make-opus-users [--force] FILE COUNT [SEED]\n";
constexpr char kAbout[] =
    "Writes an Opus-CBCS 1.10 user file (USER.DAT) of COUNT made-up users of 1024\n"
    "bytes each, the same for the same SEED (whole numbers). The older order\n"
    "COUNT FILE is taken too when FILE is no whole number.\n"
    "  --force         overwrite an existing FILE\n"
    "  -h, --help, /?  show this help and exit\n"
    "  --version       show the version and exit\n";

int main(int argc, char** argv) {
  tools::GeneratorLine line;
  if (auto end =
          tools::start_generator(argc, argv, "make-opus-users", kUsage, kAbout, 1990, 0, &line)) {
    return platform::finish(*end);
  }
  std::mt19937 random(line.seed);
  std::geometric_distribution<int> calls(0.01);
  std::geometric_distribution<int> kilobytes(0.0005);
  return platform::finish(tools::write_records(
      line.file, line.count, quorvine::kRecordSize, line.force, [&](long i, unsigned char* record) {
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
