// Writes a Maximus user file ("User.BBS") of N made-up users for the demo
// and the benchmarks: 180-byte records with name, location, call count and
// the date of the last call; the other fields are zeros. NAMES, when given,
// is a file of lines "USER-NUMBER NAME" (numbers from 0) whose names the
// records take, so that a sample log and its user file agree.
//
//   make-maximus-users [--force] FILE COUNT [SEED [NAMES]]
// An existing FILE is refused unless --force; COUNT FILE is taken too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "tools/record_writer.h"
#include "veskar/user_file.h"

namespace {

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

constexpr char kUsage[] = "usage: make-maximus-users [--force] FILE COUNT [SEED [NAMES]]\n";
constexpr char kAbout[] =
    "Writes a Maximus user file (User.BBS) of COUNT made-up users, the same for\n"
    "the same SEED (whole numbers); NAMES is a file of lines \"USER-NUMBER NAME\"\n"
    "whose names the records take. The order COUNT FILE is taken too, as\n"
    "make-opus-users once had it, when FILE is no whole number.\n"
    "  --force         overwrite an existing FILE\n"
    "  -h, --help, /?  show this help and exit\n"
    "  --version       show the version and exit\n";

int main(int argc, char** argv) {
  tools::GeneratorLine line;
  if (auto end = tools::start_generator(argc, argv, "make-maximus-users", kUsage, kAbout, 1988, 1,
                                        &line)) {
    return platform::finish(*end);
  }
  std::mt19937 rng(line.seed);
  std::map<long, std::string> names;
  if (!line.more.empty()) names = read_names(line.more[0].c_str());
  return platform::finish(tools::write_records(
      line.file, line.count, veskar::kUserRecordSize, line.force, [&](long i, unsigned char* rec) {
        // One draw after the other, so that every compiler makes the same
        // records.
        const char* last = pick(kLast, rng);
        const char* first = pick(kFirst, rng);
        std::string name = std::string(first) + " " + last;
        if (auto it = names.find(i); it != names.end()) name = it->second;
        veskar::UserRecord user;
        user.name = name;
        user.location = pick(kPlaces, rng);
        user.call_count = static_cast<int16_t>(1 + rng() % 900);
        char date[20];
        unsigned year = 20 + static_cast<unsigned>(rng() % 7);
        const char* month = pick(kMonths, rng);
        unsigned day = 1 + static_cast<unsigned>(rng() % 28);
        std::snprintf(date, sizeof date, "%02u %s %02u", day, month, year);
        user.last_call_date = date;
        veskar::pack_user_record(user, rec);
      }));
}
