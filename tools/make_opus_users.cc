// Writes an Opus-CBCS 1.10 user file ("USER.DAT") of N records of 1024 bytes
// for the demo, the tests and the benchmark: made-up names, calls, upload
// and download totals, the same for the same seed.
//
//   make_opus_users COUNT PATH [SEED]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr size_t kRecordSize = 1024;

const char* const kFirst[] = {"Ann",   "Bo",   "Carla",  "Dries", "Elin",  "Femke",   "Gus",
                              "Hanne", "Ivo",  "Jet",    "Kees",  "Lotte", "Maarten", "Nina",
                              "Otto",  "Pien", "Quinn",  "Ruud",  "Saar",  "Tijs",    "Ute",
                              "Vera",  "Wim",  "Xander", "Yara",  "Zeger"};
const char* const kLast[] = {"Aalders",     "Brink",    "Claassen",  "Dijkstra",  "Eekhof",
                             "Frericks",    "Groen",    "Hoekstra",  "IJzerman",  "Jansma",
                             "Kloosterman", "Lammers",  "Mulder",    "Noordhoek", "Oosting",
                             "Postma",      "Quist",    "Rademaker", "Smit",      "Terpstra",
                             "Uiterwijk",   "Veenstra", "Wiersma",   "Zijlstra"};

void put(char* record, size_t at, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) record[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_opus_users COUNT PATH [SEED]\n");
    return 2;
  }
  long count = std::strtol(argv[1], nullptr, 10);
  unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1990;
  std::FILE* out = std::fopen(argv[2], "wb");
  if (count < 0 || out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  std::mt19937 random(seed);
  std::geometric_distribution<int> calls(0.01);
  std::geometric_distribution<int> kilobytes(0.0005);
  char record[kRecordSize];
  for (long i = 0; i < count; ++i) {
    std::memset(record, 0, sizeof record);
    std::string name = i == 0 ? std::string("Kelbo Urvind")  // the sysop, left out by default
                              : std::string(kFirst[random() % std::size(kFirst)]) + " " +
                                    kLast[random() % std::size(kLast)];
    if (i > 0 && random() % 4 == 0) name += " " + std::to_string(i);  // keeps names apart
    std::memcpy(record, name.data(), std::min<size_t>(name.size(), 35));
    std::memcpy(record + 36, "Somewhere, NL", 13);  // city, not read by the ranking
    put(record, 136, static_cast<uint32_t>(std::min(calls(random), 65535)), 2);
    put(record, 160, static_cast<uint32_t>(random() % 3 == 0 ? 0 : kilobytes(random)), 4);
    put(record, 164, static_cast<uint32_t>(kilobytes(random)), 4);
    if (std::fwrite(record, 1, sizeof record, out) != sizeof record) {
      std::perror(argv[2]);
      return 1;
    }
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
