/*
 * Builds small boards in temporary directories and runs one program against each. An accessor such
 * as veskar_board returns a shared, constant description: a function that fills a directory, one
 * that gives the program's path, and the arguments and input. A test has to call make on a
 * directory before run_board, which writes no board files itself. The quorvine boards also share
 * one patched program, made on first use and kept for the whole process.
 */
#include "tests/board_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "quorvine/user_table.h"
#include "veskar/settings.h"
#include "veskar/user_file.h"

namespace board_tests {
namespace {

using testing_support::TempDir;

const std::string kCallersLog =
    "+ 15 Mar 09:02:11 MAX1 Ann Lee calling (U#=0)\r\n"
    "+ 15 Mar 09:32:40 MAX1 Ann Lee off-line. Calls=12, Len=30, Today=30\r\n"
    "+ 15 Mar 11:00:00 MAX1 Bo Ek calling (U#=1)\r\n"
    "+ 15 Mar 11:05:00 MAX1 Bo Ek off-line. Calls=3, Len=5, Today=5\r\n";

// The control file names the list with a backslash, while the board holds it as Misc/recent.mec,
// so the program has to translate the path to find the old list.
void make_callers(const TempDir& dir) {
  dir.write("callers.ctl", "maxlog max.log\r\ncallers Misc\\recent.mec\r\nsystem Fault Board\r\n");
  dir.write("max.log", kCallersLog);
  dir.write("Misc/recent.mec", "old list\r\n");
}

// The count is narrowed to 16 signed bits, so calls has to stay at or below 32767.
std::string veskar_user(const std::string& name, const std::string& location, int calls) {
  veskar::UserRecord r;
  r.name = name;
  r.location = location;
  r.call_count = static_cast<int16_t>(calls);
  r.last_call_date = "15 Mar 26";
  return veskar::user_record_bytes(r);
}

std::string veskar_call(const std::string& on, const std::string& off, const std::string& name,
                        int user) {
  return "+ 15 Mar " + on + " MAX1 " + name + " calling (2400 baud, U#=" + std::to_string(user) +
         ")\r\n= 15 Mar " + off + " MAX1 " + name + " off-line. Calls=1, Len=1, Today=1\r\n\r\n";
}

void make_veskar(const TempDir& dir) {
  const veskar::Settings settings{.sysop_name = "Sys Op",
                                  .board_name = "Fault Board",
                                  .maximus_dir = "",
                                  .output_dir = "Misc/",
                                  .log_file_name = "MAX.LOG",
                                  .callers_file_name = "TODAY",
                                  .userlist_file_name = "USERLIST",
                                  .log_offset = 0};
  veskar::SettingsRecord cfg = veskar::pack_settings(settings);
  dir.write("VESKAR.CFG", std::string(cfg.begin(), cfg.end()));
  // With the clock at 15 March 15:00, the log holds a call of the day before that never logs off,
  // two finished calls of today, and a last line that belongs to no call.
  dir.write("MAX.LOG", "+ 14 Mar 22:00:00 MAX1 Late One calling (2400 baud, U#=1)\r\n\r\n" +
                           veskar_call("09:02:11", "09:40:00", "Ann Lee", 0) +
                           veskar_call("11:00:00", "11:05:30", "Bo Ek", 1) +
                           "= 15 Mar 14:00:00 MAX1 still writing\r\n");
  // The order of the records matters: Ann Lee is record 0 and Bo Ek record 1, matching the U#
  // values in the log above.
  dir.write("User.BBS", veskar_user("Ann Lee", "Oslo", 12) + veskar_user("Bo Ek", "Lund", 3) +
                            veskar_user("Cy Dahl", "Bergen", 7));
  dir.write("Misc/TODAY.BBS", "old today\r\n");
  dir.write("Misc/USERLIST.BBS", "old users\r\n");
}

std::string opus_user(const std::string& name, int calls, int uploads) {
  quorvine::OpusUser user;
  user.name = name;
  user.calls = static_cast<uint16_t>(calls);
  user.uploads = static_cast<uint32_t>(uploads);
  return quorvine::opus_user_bytes(user);
}

// The two counts rank the users differently: by calls Ann Lee (40), Cy Dahl (25), Bo Ek (12); by
// uploads Bo Ek (9), Ann Lee (3), Cy Dahl (0).
void make_quorvine(const TempDir& dir) {
  dir.write("USER.DAT",
            opus_user("Ann Lee", 40, 3) + opus_user("Bo Ek", 12, 9) + opus_user("Cy Dahl", 25, 0));
  dir.write("Misc/TOP10.BBS", "old report\r\n");
}

// Copies the program `from` to `to` through a descriptor closed on exec:
// a copy still open for writing in another thread's child could not be run
// ("text file busy").
void copy_program(const std::string& from, const std::string& to) {
  std::string bytes = testing_support::read_file(from);
  int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  // A single write has to take all the bytes; a short count is treated as failure, not continued.
  bool whole =
      fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (fd >= 0) close(fd);
  if (!whole) throw std::runtime_error("cannot copy " + from + " to " + to);
}

// A copy of quorvine whose block names the board's relative files, made once.
const std::string& quorvine_master() {
  static TempDir* dir = nullptr;
  static std::string path;
  static std::once_flag once;
  // If the copy or the patching throws, call_once leaves the flag unset, and the next caller
  // starts again in a new directory.
  std::call_once(once, [] {
    dir = new TempDir;  // lives as long as the test program
    path = dir->file("quorvine");
    copy_program(BIN_QUORVINE, path);
    testing_support::RunResult set = testing_support::run_program(
        BIN_SET_QUORVINE_BLOCK,
        {path, "user_file=USER.DAT", "output_file=Misc\\TOP10.BBS", "append_file="}, {});
    if (set.exit_code != 0) throw std::runtime_error("set-quorvine-block failed: " + set.err);
  });
  return path;
}

// The install run changes its own program file, so each board gets a separate copy and the shared
// master stays as it was patched.
void make_install(const TempDir& dir) {
  std::filesystem::create_directories(dir.file("prog"));
  copy_program(quorvine_master(), dir.file("prog/quorvine"));
}

std::string built(const char* path) { return path; }

}  // namespace

const ProgramBoard& callers_board() {
  static const ProgramBoard b{
      "callers", make_callers, [](const TempDir&) { return built(BIN_CALLERS); },
      {},        "",           {"Misc/recent.mec"}};
  return b;
}

const ProgramBoard& veskar_board() {
  static const ProgramBoard b{
      "veskar",   make_veskar, [](const TempDir&) { return built(BIN_VESKAR); },
      {"/ULIST"}, "",          {"Misc/TODAY.BBS", "VESKAR.CFG", "Misc/USERLIST.BBS"}};
  return b;
}

const ProgramBoard& quorvine_board() {
  static const ProgramBoard b{
      "quorvine", make_quorvine,     [](const TempDir&) { return quorvine_master(); }, {},
      "",         {"Misc/TOP10.BBS"}};
  return b;
}

const ProgramBoard& install_board() {
  // In the input, the hex escape stops before the y, which is no hex digit, so the bytes after the
  // second return are 27 and then y.
  static const ProgramBoard b{"install",
                              make_install,
                              [](const TempDir& dir) { return dir.file("prog/quorvine"); },
                              {"install"},
                              "\rFault Board\r\x1by",
                              {"prog/quorvine"}};
  return b;
}

std::vector<std::string> preload_env(const std::string& preload) {
  std::vector<std::string> env = testing_support::faketime_env(kNow);
  for (std::string& e : env) {
    // Searching backwards from position 0 can match only at the start of the entry. The library is
    // appended to the existing value because a second LD_PRELOAD entry could hide the first.
    if (e.rfind("LD_PRELOAD=", 0) == 0) e += ":" + preload;
  }
  return env;
}

testing_support::RunResult run_board(const ProgramBoard& board, const TempDir& dir,
                                     const std::vector<std::string>& env) {
  testing_support::RunOptions o;
  o.cwd = dir.path();
  o.input = board.input;
  o.env = env;
  // Another thread's child may hold a just-made copy open between its fork
  // and its exec; the exec is tried again then.
  testing_support::RunResult r;
  for (int attempt = 0; attempt < 5; ++attempt) {
    r = testing_support::run_program(board.program(dir), board.args, o);
    // Exit code 127 with both outputs empty is taken as a failed exec; any other result ends the
    // loop. After five such failures the last result is returned as it is.
    if (r.exit_code != 127 || !r.out.empty() || !r.err.empty()) break;
    usleep(20000);
  }
  return r;
}

std::vector<std::string> names_below(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    names.push_back(std::filesystem::relative(e.path(), dir).string());
  }
  // Directory iteration has no specified order; sorting lets two listings be compared directly.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace board_tests
