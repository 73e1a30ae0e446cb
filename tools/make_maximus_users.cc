// Writes a Maximus user file ("User.BBS") of N made-up users for the demo
// and the benchmarks: 180-byte records with name, location, call count and
// the date of the last call; the other fields are zeros. NAMES, when given,
// is a file of lines "USER-NUMBER NAME" (numbers from 0) whose names the
// records take, so that a sample log and its user file agree.
//
//   make_maximus_users FILE N [SEED [NAMES]]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

constexpr size_t kRecordSize = 180;
constexpr const char* kFirst[] = {"Ann",  "Bo",     "Cecilia", "Dag",   "Eva",  "Frode", "Greta",
                                  "Hugo", "Ingrid", "Jon",     "Karin", "Lars", "Maja",  "Nils"};
constexpr const char* kLast[] = {"Lindqvist", "Ek",   "Brandt", "Holm",  "Strand", "Berg",
                                 "Dahl",      "Sund", "Vik",    "Aasen", "Moen",   "Falk"};
constexpr const char* kPlaces[] = {"Oslo, Norway",       "Lund, Sweden",    "Turku, Finland",
                                   "Aarhus, Denmark",    "Bergen, Norway",  "Uppsala, Sweden",
                                   "Reykjavik, Iceland", "Tampere, Finland"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

template <size_t N>
const char* pick(const char* const (&list)[N], std::mt19937& rng) {
  return list[rng() % N];
}

void put_text(unsigned char* field, size_t width, const std::string& text) {
  std::memcpy(field, text.data(), text.size() < width - 1 ? text.size() : width - 1);
}

std::map<long, std::string> read_names(const char* path) {
  std::map<long, std::string> names;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    names[std::strtol(line.c_str(), nullptr, 10)] = line.substr(blank + 1);
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_maximus_users FILE N [SEED [NAMES]]\n");
    return 2;
  }
  long count = std::strtol(argv[2], nullptr, 10);
  std::mt19937 rng(argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1988u);
  std::map<long, std::string> names;
  if (argc > 4) names = read_names(argv[4]);
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  for (long i = 0; i < count; ++i) {
    unsigned char rec[kRecordSize] = {};
    std::string name = std::string(pick(kFirst, rng)) + " " + pick(kLast, rng);
    if (auto it = names.find(i); it != names.end()) name = it->second;
    put_text(rec, 36, name);
    put_text(rec + 36, 36, pick(kPlaces, rng));
    uint16_t calls = static_cast<uint16_t>(1 + rng() % 900);
    rec[128] = static_cast<unsigned char>(calls & 0xff);
    rec[129] = static_cast<unsigned char>(calls >> 8);
    char date[20];
    std::snprintf(date, sizeof date, "%02u %s %02u", 1 + static_cast<unsigned>(rng() % 28),
                  pick(kMonths, rng), 20 + static_cast<unsigned>(rng() % 7));
    put_text(rec + 142, 20, date);
    if (std::fwrite(rec, 1, sizeof rec, out) != sizeof rec) {
      std::perror(argv[1]);
      return 1;
    }
  }
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
