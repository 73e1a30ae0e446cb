// Every file operation that the programs make on their inputs, display
// files, settings file and program file, made to fail with the errors that
// happen there (through the fault_inject preload library), on both ways of
// writing a display file: an unnamed O_TMPFILE file, and the named
// temporary used where the file system has none. Each case checks the
// message (as a substring), the exit code, that every file is its old or
// its new self (or a list cut short) as the stage of the failure says, and
// that no temporary is left anywhere. Each program's table of outcomes is printed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_dir.h"
#include "tests/board_fixture.h"

namespace board_tests {
namespace {

using testing_support::RunResult;
using testing_support::TempDir;

// What a file must be after a failed run; kCut: the new file without its
// lines that hold one of Outcome::dropped (a list that ended early).
enum class Kept { kOld, kNew, kEither, kCut, kUnchecked };

struct Outcome {
  int exit_code = 0;
  bool on_stderr = true;
  std::string text;                       // a substring of that stream; empty: none looked for
  std::vector<Kept> files;                // one per file of the board
  std::vector<std::string> dropped = {};  // for kCut
  // A line on standard error that names the file and why ("veskar: PATH:
  // system text"); empty: none looked for.
  std::string reason = {};
};

// Returns `outcome` with the reason line "PREFIX" followed by the error's
// system text.
std::function<Outcome(int)> with_reason(std::function<Outcome(int)> outcome, std::string prefix) {
  return [=](int err) {
    Outcome o = outcome(err);
    o.reason = prefix + std::strerror(err);
    return o;
  };
}

// Where the write goes: an unnamed file, or the named temporary.
enum class Way { kUnnamed, kNamed, kBoth };

struct Site {
  const char* op;
  // FAULT_PATH; one that starts with "./" is below the board's directory as
  // a descriptor's /proc link names it ("./#": an unnamed file made there).
  const char* path;
  std::string what;  // the stage of the run, for the table
  std::vector<const char*> errors;
  std::function<Outcome(int err)> outcome;
  Way way = Way::kBoth;
  const char* after = nullptr;  // FAULT_AFTER
  bool partial = false;         // a short write first
  bool every = false;           // every matching call fails, not only the first
  const char* nth = nullptr;    // FAULT_NTH
};

int errno_of(const char* name) {
  static const std::map<std::string, int> kNames = {{"ENOENT", ENOENT}, {"EACCES", EACCES},
                                                    {"EPERM", EPERM},   {"ENOSPC", ENOSPC},
                                                    {"EDQUOT", EDQUOT}, {"EIO", EIO}};
  return kNames.at(name);
}

enum class Kind { kOpen, kRead, kWrite };

// The DOS numbers of the man pages' tables; an open that fails otherwise is
// access denied.
int dos_of(int err, Kind kind) {
  switch (err) {
    case ENOENT:
      return 2;
    case EACCES:
    case EPERM:
      return 5;
    case ENOSPC:
    case EDQUOT:
      return 101;
    default:
      return kind == Kind::kOpen ? 5 : kind == Kind::kRead ? 100 : 101;
  }
}

std::string runtime_error(int dos, const char* location) {
  return "Runtime error " + std::to_string(dos) + " at " + location + ".";
}

struct CaseResult {
  std::string line;  // the row of the printed table
  std::vector<std::string> problems;
};

struct Baseline {
  std::vector<std::string> old_files, new_files;
};

std::string fault_library() { return BIN_FAULT_INJECT; }

std::vector<std::string> way_env(Way way) {
  std::vector<std::string> env = preload_env(fault_library());
  if (way == Way::kNamed) env.push_back("FAULT_NO_TMPFILE=1");
  return env;
}

// The old files and the ones an undisturbed run writes.
Baseline baseline(const ProgramBoard& board, Way way) {
  Baseline b;
  TempDir dir;
  board.make(dir);
  for (const std::string& f : board.files) b.old_files.push_back(dir.read(f));
  RunResult r = run_board(board, dir, way_env(way));
  EXPECT_EQ(0, r.exit_code) << board.name << ": " << r.err;
  for (const std::string& f : board.files) b.new_files.push_back(dir.read(f));
  return b;
}

// Returns `bytes` without the CR LF lines that hold one of `texts` (a bare
// LF is a colour byte of a display file).
std::string without_lines(const std::string& bytes, const std::vector<std::string>& texts) {
  std::string kept;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find("\r\n", at);
    end = end == std::string::npos ? bytes.size() : end + 2;
    std::string line = bytes.substr(at, end - at);
    bool dropped = false;
    for (const std::string& t : texts) dropped = dropped || line.find(t) != std::string::npos;
    if (!dropped) kept += line;
    at = end;
  }
  return kept;
}

const char* kept_name(const std::string& now, const std::string& old_bytes,
                      const std::string& new_bytes, const std::string& cut_bytes) {
  if (now == old_bytes) return "old";
  if (now == new_bytes) return "new";
  if (now == cut_bytes) return "cut";
  return "other";
}

CaseResult run_case(const ProgramBoard& board, const Baseline& base, const Site& site,
                    const char* error, Way way) {
  TempDir dir;
  board.make(dir);
  std::vector<std::string> before = names_below(dir.path());
  std::string marker = dir.path() + ".fault";
  std::vector<std::string> env = way_env(way);
  env.push_back(std::string("FAULT_OP=") + site.op);
  std::string path = site.path;
  if (path.rfind("./", 0) == 0) {
    path = std::filesystem::canonical(dir.path()).string() + path.substr(1);
  }
  env.push_back("FAULT_PATH=" + path);
  env.push_back(std::string("FAULT_ERRNO=") + error);
  env.push_back("FAULT_MARKER=" + marker);
  if (site.after) env.push_back(std::string("FAULT_AFTER=") + site.after);
  if (site.partial) env.push_back("FAULT_PARTIAL=1");
  if (site.every) env.push_back("FAULT_TIMES=0");
  if (site.nth) env.push_back(std::string("FAULT_NTH=") + site.nth);
  RunResult r = run_board(board, dir, env);
  Outcome want = site.outcome(errno_of(error));

  CaseResult c;
  std::string fired = testing_support::read_file(marker);
  std::remove(marker.c_str());
  if (fired == "<missing>") c.problems.push_back("the fault never happened");
  if (r.exit_code != want.exit_code) {
    c.problems.push_back("exit " + std::to_string(r.exit_code) + ", not " +
                         std::to_string(want.exit_code));
  }
  const std::string& stream = want.on_stderr ? r.err : r.out;
  if (stream.find(want.text) == std::string::npos) {
    c.problems.push_back("no \"" + want.text + "\" in: " + stream.substr(0, 200));
  }
  if (r.err.find(want.reason) == std::string::npos) {
    c.problems.push_back("no \"" + want.reason + "\" in: " + r.err.substr(0, 200));
  }
  std::string kept;
  for (size_t i = 0; i < board.files.size(); ++i) {
    std::string now = dir.read(board.files[i]);
    std::string cut = without_lines(base.new_files[i], want.dropped);
    const char* is = kept_name(now, base.old_files[i], base.new_files[i], cut);
    kept += std::string(kept.empty() ? "" : ",") + is;
    Kept k = want.files[i];
    bool sound = k == Kept::kUnchecked || (k == Kept::kOld && now == base.old_files[i]) ||
                 (k == Kept::kNew && now == base.new_files[i]) ||
                 (k == Kept::kEither && (now == base.old_files[i] || now == base.new_files[i])) ||
                 (k == Kept::kCut && !want.dropped.empty() && now == cut);
    if (!sound) c.problems.push_back(board.files[i] + " is " + is);
  }
  if (names_below(dir.path()) != before) c.problems.push_back("a file was left behind");

  std::string message = want.text;
  for (char& ch : message) {
    if (ch == '\a') ch = '!';
  }
  char row[512];
  std::snprintf(row, sizeof row, "%-8s %-8s %-6s %-7s %-22s exit %3d  files %-12s %s%s", board.name,
                site.op, error, way == Way::kNamed ? "named" : "unnamed", site.what.c_str(),
                r.exit_code, kept.c_str(), message.c_str(), c.problems.empty() ? "" : "  [FAULT]");
  c.line = row;
  return c;
}

// Runs every site x error x way of `board` on four threads, prints the table
// and reports the unsound cases.
void run_table(const ProgramBoard& board, const std::vector<Site>& sites) {
  struct Job {
    const Site* site;
    const char* error;
    Way way;
  };
  std::map<Way, Baseline> bases = {{Way::kUnnamed, baseline(board, Way::kUnnamed)},
                                   {Way::kNamed, baseline(board, Way::kNamed)}};
  ASSERT_EQ(bases[Way::kUnnamed].new_files, bases[Way::kNamed].new_files);
  std::vector<Job> jobs;
  for (const Site& s : sites) {
    for (const char* e : s.errors) {
      for (Way w : {Way::kUnnamed, Way::kNamed}) {
        if (s.way == Way::kBoth || s.way == w) jobs.push_back({&s, e, w});
      }
    }
  }
  std::vector<CaseResult> results(jobs.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < jobs.size();) {
        results[i] = run_case(board, bases[jobs[i].way], *jobs[i].site, jobs[i].error, jobs[i].way);
      }
    });
  }
  for (std::thread& w : workers) w.join();

  for (const CaseResult& c : results) {
    std::printf("%s\n", c.line.c_str());
    if (c.problems.empty()) continue;
    std::string all;
    for (const std::string& p : c.problems) all += "\n    " + p;
    ADD_FAILURE() << c.line << all;
  }
  std::fflush(stdout);
}

const std::vector<const char*> kOpenErrors = {"ENOENT", "EACCES", "EIO"};
const std::vector<const char*> kCreateErrors = {"EACCES", "ENOSPC", "EDQUOT", "EIO"};
const std::vector<const char*> kWriteErrors = {"ENOSPC", "EDQUOT", "EIO"};
const std::vector<const char*> kRenameErrors = {"EACCES", "ENOSPC", "EDQUOT", "EIO"};
const std::vector<const char*> kModeErrors = {"EPERM", "EIO"};
const std::vector<const char*> kReadErrors = {"EIO"};

// The sites of a display file in `dir` ("Misc/"), from its creation to its
// rename; `created` is the outcome of a failed creation, `committed` that of
// a failure after it. `after` limits them to one of several files.
std::vector<Site> display_sites(const char* dir, const char* name,
                                std::function<Outcome(int)> created,
                                std::function<Outcome(int)> committed,
                                std::function<Outcome(int)> done, const char* after = nullptr) {
  std::string n = name;
  auto what = [&](const char* stage) { return n + " " + stage; };
  return {
      {"open", dir, what("create"), kCreateErrors, created, Way::kUnnamed, after},
      {"mkostemp", dir, what("create"), kCreateErrors, created, Way::kNamed, after},
      {"fchmod", dir, what("mode"), kModeErrors, created, Way::kBoth, after},
      {"fchown", dir, what("owner"), kModeErrors, done, Way::kBoth, after, false, true},
      {"write", dir, what("write"), kWriteErrors, committed, Way::kBoth, after},
      {"write", dir, what("short write"), {"ENOSPC"}, committed, Way::kBoth, after, true},
      {"fsync", dir, what("sync"), kWriteErrors, committed, Way::kBoth, after},
      {"linkat", dir, what("link"), kCreateErrors, committed, Way::kUnnamed, after, false, true},
      {"close", dir, what("close"), kWriteErrors, committed, Way::kBoth, after},
      {"rename", dir, what("rename"), kRenameErrors, committed, Way::kBoth, after},
  };
}

std::vector<Site> joined(std::vector<Site> a, const std::vector<Site>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(FaultTable, Callers) {
  auto fails = [](const std::string& path, std::vector<Kept> files = {Kept::kOld}) {
    return [path, files](int err) {
      return Outcome{1, true, path + ": " + std::strerror(err), files};
    };
  };
  auto done = [](int) { return Outcome{0, true, "", {Kept::kNew}}; };
  std::vector<Site> sites = {
      {"open", "max.log", "log open", kOpenErrors, fails("max.log")},
      {"read", "max.log", "log read", kReadErrors, fails("max.log")},
  };
  run_table(callers_board(), joined(sites, display_sites("Misc/", "list", fails("Misc\\recent.mec"),
                                                         fails("Misc\\recent.mec"), done)));
}

// A log cut short by another program while callers reads it through its
// mapping: the read failure as any other, never a fault.
TEST(FaultTable, CallersLogCutWhileMapped) {
  // Cut to half: inside the first 2 MiB area of the mapping, inside the
  // bytes read across an area's end, and in a later area.
  for (size_t size :
       {size_t{512} * 1024, size_t{4} * 1024 * 1024 + 20 * 1024, size_t{10} * 1024 * 1024}) {
    TempDir dir;
    callers_board().make(dir);
    std::string log;
    while (log.size() < size) log += "+ 15 Mar 09:00:00 MAX1 Ann Lee calling (U#=3)\r\n";
    dir.write("max.log", log);
    const std::string old_list = testing_support::read_file(dir.file("Misc/recent.mec"));
    std::vector<std::string> env = preload_env(fault_library());
    env.push_back("TRUNCATE_ON_MAP=max.log");
    RunResult r = run_board(callers_board(), dir, env);
    EXPECT_EQ(1, r.exit_code) << size << ": " << r.err;
    EXPECT_NE(std::string::npos, r.err.find(std::string("max.log: ") + std::strerror(EIO)))
        << size << ": " << r.err;
    EXPECT_EQ(old_list, testing_support::read_file(dir.file("Misc/recent.mec"))) << size;
  }
}

// veskar /ULIST: today's list, then the settings saved, then the user list.
const std::vector<Kept> kVeskarAllOld = {Kept::kOld, Kept::kOld, Kept::kOld};
const std::vector<Kept> kVeskarDone = {Kept::kNew, Kept::kNew, Kept::kNew};

std::function<Outcome(int)> veskar_report(const char* where, Kind kind, std::vector<Kept> files) {
  return [=](int err) {
    int dos = dos_of(err, kind);
    return Outcome{dos, true, runtime_error(dos, where), files};
  };
}

TEST(FaultTable, Veskar) {
  const std::vector<Kept> kListDone = {Kept::kNew, Kept::kNew, Kept::kOld};
  auto out = [](const char* text, std::vector<Kept> files) {
    return [text, files](int) { return Outcome{1, false, text, files}; };
  };
  auto done = [](int) { return Outcome{0, true, "", kVeskarDone}; };
  // The user list ends at the record that could not be read and is written
  // with the users before it.
  auto cut_after_first_user = [](int) {
    return Outcome{
        0, false, "Userlist created!", {Kept::kNew, Kept::kNew, Kept::kCut}, {"Bo Ek", "Cy Dahl"}};
  };
  const char* kBadOutput = "\aSomething wrong with output path or file! ";
  // The settings are renamed into place after today's list and before the user list.
  const char* kListed = "rename:VESKAR.CFG";
  // The second user record failing at `op`: each record is opened and read by itself.
  auto second_user_record = [&](const char* op, const char* what,
                                const std::vector<const char*>& errors) {
    return Site{.op = op,
                .path = "User.BBS",
                .what = what,
                .errors = errors,
                .outcome = cut_after_first_user,
                .after = kListed,
                .nth = "2"};
  };
  std::vector<Site> sites = {
      // The lock's open comes first: a settings file that cannot be opened
      // is a first run, which without a terminal says how to make the file.
      {"open", "VESKAR.CFG", "settings open", kOpenErrors,
       with_reason(
           [=](int) {
             return Outcome{1, true, "; make the settings with \"veskar-settings --new\"",
                            kVeskarAllOld};
           },
           "veskar: VESKAR.CFG: ")},
      // Once locked, the file is opened again and read whole.
      {.op = "open",
       .path = "VESKAR.CFG",
       .what = "settings read open",
       .errors = kOpenErrors,
       .outcome = with_reason(veskar_report("read_settings", Kind::kOpen, kVeskarAllOld),
                              "veskar: VESKAR.CFG: "),
       .after = "open:VESKAR.CFG"},
      {"read", "VESKAR.CFG", "settings read", kReadErrors,
       with_reason(veskar_report("read_settings", Kind::kRead, kVeskarAllOld),
                   "veskar: VESKAR.CFG: ")},
      {"open", "MAX.LOG", "log open", kOpenErrors,
       with_reason(out("\aMaximus LOG file \"MAX.LOG\"not found!", kVeskarAllOld),
                   "veskar: MAX.LOG: ")},
      {"read", "MAX.LOG", "log read", kReadErrors,
       with_reason(veskar_report("read_log", Kind::kRead, kVeskarAllOld), "veskar: MAX.LOG: ")},
      // The user file is looked at once before the log is scanned; only a
      // device or FIFO there is reported.
      {"open", "User.BBS", "user file probe", kOpenErrors, done},
      // As in the board's own loop, a user record that cannot be opened or
      // read ends the user list: here the second one.
      second_user_record("open", "user record open", kOpenErrors),
      second_user_record("pread", "user record read", kReadErrors),
  };
  const std::string kToday = "veskar: Misc/TODAY.BBS: ";
  const std::string kUsers = "veskar: Misc/USERLIST.BBS: ";
  sites = joined(
      sites,
      display_sites(
          "Misc/", "today", with_reason(out(kBadOutput, kVeskarAllOld), kToday),
          with_reason(veskar_report("write_callers_list", Kind::kWrite, kVeskarAllOld), kToday),
          done));
  sites = joined(
      sites,
      display_sites("Misc/", "users", with_reason(out(kBadOutput, kListDone), kUsers),
                    with_reason(veskar_report("write_user_list", Kind::kWrite, kListDone), kUsers),
                    done, kListed));
  run_table(veskar_board(), sites);
}

// The settings are saved after today's list and before the user list, into
// an unnamed file in the board's directory that is linked in as
// .VESKAR.CFG.XXXXXX (or made under that name) and renamed over VESKAR.CFG.
TEST(FaultTable, VeskarSettingsSave) {
  const std::vector<Kept> kSavedOld = {Kept::kNew, Kept::kOld, Kept::kOld};
  auto fails = [&](Kind kind) {
    return with_reason(veskar_report("save_settings", kind, kSavedOld), "veskar: VESKAR.CFG: ");
  };
  auto done = [](int) { return Outcome{0, true, "", kVeskarDone}; };
  const char* kTemporary = ".VESKAR.CFG.";
  // A call on the new file's descriptor, whose /proc link keeps the unnamed
  // file's "DIR/#INODE (deleted)" after the link too.
  auto on_file = [&](const char* op, const std::string& what, std::vector<const char*> errors,
                     std::function<Outcome(int)> outcome, bool partial = false,
                     bool every = false) {
    return std::vector<Site>{
        {op, "./#", what, errors, outcome, Way::kUnnamed, nullptr, partial, every},
        {op, kTemporary, what, errors, outcome, Way::kNamed, nullptr, partial, every},
    };
  };
  std::vector<Site> sites = {
      // The unnamed file's open names the directory, ".": the first open
      // with a dot in its path once today's list is in place.
      {"open", ".", "settings create", kCreateErrors, fails(Kind::kOpen), Way::kUnnamed,
       "rename:TODAY.BBS"},
      {"mkostemp", kTemporary, "settings create", kCreateErrors, fails(Kind::kOpen), Way::kNamed},
      {"linkat", kTemporary, "settings link", kCreateErrors, fails(Kind::kWrite), Way::kUnnamed,
       nullptr, false, true},
      {"rename", kTemporary, "settings rename", kRenameErrors, fails(Kind::kWrite)},
  };
  sites = joined(sites, on_file("fchmod", "settings mode", kModeErrors, fails(Kind::kWrite)));
  sites = joined(sites, on_file("fchown", "settings owner", kModeErrors, done, false, true));
  sites = joined(sites, on_file("write", "settings write", kWriteErrors, fails(Kind::kWrite)));
  sites = joined(sites,
                 on_file("write", "settings short write", {"ENOSPC"}, fails(Kind::kWrite), true));
  sites = joined(sites, on_file("fsync", "settings sync", kWriteErrors, fails(Kind::kWrite)));
  sites = joined(sites, on_file("close", "settings close", kWriteErrors, fails(Kind::kWrite)));
  run_table(veskar_board(), sites);
}

TEST(FaultTable, Quorvine) {
  auto out = [](const char* text) {
    return [text](int) { return Outcome{1, false, text, {Kept::kOld}}; };
  };
  auto report = [](const char* where, bool reading) {
    return [=](int err) {
      int dos = dos_of(err, reading ? Kind::kRead : Kind::kWrite);
      return Outcome{dos, true, runtime_error(dos, where), {Kept::kOld}};
    };
  };
  auto done = [](int) { return Outcome{0, false, "Run time:", {Kept::kNew}}; };
  std::vector<Site> sites = {
      {"open", "USER.DAT", "user file open", kOpenErrors,
       with_reason(out("   Unable to Open User file `USER.DAT'"), "quorvine: USER.DAT: ")},
      {"pread", "USER.DAT", "user file read", kReadErrors,
       with_reason(report("scan_user_file", true), "quorvine: USER.DAT: ")},
      {"close", "USER.DAT", "user file close", kReadErrors,
       with_reason(report("scan_user_file", true), "quorvine: USER.DAT: ")},
  };
  const std::string kReport = "quorvine: Misc\\TOP10.BBS: ";
  run_table(
      quorvine_board(),
      joined(sites, display_sites("Misc/", "report",
                                  with_reason(out("   Unable to Write Data file "
                                                  "`Misc\\TOP10.BBS'"),
                                              kReport),
                                  with_reason(report("write_report", false), kReport), done)));
}

TEST(FaultTable, QuorvineInstall) {
  auto refused = with_reason(
      [](int) {
        return Outcome{1, false, "Error writing to Executable.", {Kept::kOld}};
      },
      "/prog/quorvine: ");
  auto done = [](int) { return Outcome{0, false, "", {Kept::kNew}}; };
  std::vector<Site> sites = {
      {"open", "prog/quorvine", "program read", kOpenErrors, refused, Way::kBoth},
      {"read", "prog/quorvine", "program read", kReadErrors, refused, Way::kBoth},
  };
  // The copy is made once the program file has been read and closed.
  run_table(install_board(), joined(sites, display_sites("prog/", "program", refused, refused, done,
                                                         "close:prog/quorvine")));
}

}  // namespace
}  // namespace board_tests
