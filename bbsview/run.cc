/*
 * Checks the arguments, and for web pages the name clashes and the directory, before it opens a
 * file, then takes the files one by one. For each, do_file() opens it, settles its language and
 * has render() push the bytes through a ScreenGrid into a sink chosen by the mode: terminal lines,
 * a page or nothing. Reading failures don't come back from render(): FileSource keeps them, and
 * its status is asked for once rendering is over. In show mode the files share one PagedOutput,
 * which view() finishes after the last of them.
 */
#include "bbsview/run.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "bbsview/html_page.h"
#include "bbsview/named_files.h"
#include "bbsview/terminal_view.h"
#include "bbsview/view_file.h"
#include "platform/atomic_file.h"
#include "platform/display_file.h"
#include "platform/files.h"
#include "platform/input_file.h"
#include "platform/process.h"
#include "platform/run_end.h"
#include "terminal/colour_choice.h"
#include "terminal/console.h"
#include "terminal/pager.h"
#include "terminal/terminal.h"
#include "terminal/usage.h"
#include "text/safe_text.h"

namespace bbsview {
namespace {

constexpr char kProgramName[] = "bbsview";

constexpr char kHelp[] =
    "Usage: bbsview [--no-pager] [--avatar | --mecca] FILE...\n"
    "       bbsview --check [--avatar | --mecca] FILE...\n"
    "       bbsview --html [--avatar | --mecca] FILE... -o DIR\n"
    "\n"
    "Shows display files as a caller of the board sees them on an 80-column\n"
    "colour screen: compiled display files (.BBS, AVATAR colours and the board's\n"
    "own control bytes) and MECCA source (.mec). What the board carries out\n"
    "instead of showing (a pause, a data code, a privilege test, a command)\n"
    "stands as a marker between guillemets. The language is told by the\n"
    "name (.mec, .bbs), else by the content, unless --avatar or --mecca names it.\n"
    "On a terminal, text longer than the screen goes through $PAGER (less -R).\n"
    "\n"
    "Options:\n"
    "  --check          print each problem as FILE:LINE:COLUMN: what; exit 1 when\n"
    "                   a MECCA file would not compile cleanly or a display file\n"
    "                   carries a command beyond colours, blink, repeats, clear\n"
    "                   screen and the closing pause\n"
    "  --html           write a web page per file, FILE.html in DIR\n"
    "  -o, --output DIR the directory of the pages (made when missing); also\n"
    "                   --output=DIR\n"
    "  --no-pager       on a terminal too, write everything straight out\n"
    "  --avatar         read every file as a compiled display file\n"
    "  --mecca          read every file as MECCA source\n"
    "  -v, --verbose    with --html, say where the pages went\n"
    "  -q, --quiet      nothing on standard output, only errors on standard error\n"
    "  --color=WHEN     colours on the terminal: auto (the default: on a terminal\n"
    "                   unless NO_COLOR is set), always or never\n"
    "  -h, --help       this text\n"
    "  --version        the version\n"
    "\n"
    "Exit codes: 0 done; 1 a file could not be read or written, or a problem\n"
    "found by --check; 2 wrong arguments, nothing read or written.\n";

enum class Mode { kShow, kCheck, kHtml };

// Once parse() has returned no error, files is not empty, and output_dir is set for kHtml and
// empty for the other modes, so later code doesn't test for either again.
struct Options {
  Mode mode = Mode::kShow;
  bool verbose = false;
  Language language = Language::kDetect;
  std::string output_dir;
  std::vector<std::string> files;
  bool pager = true;
};

// Every text that names a file or carries a file's bytes goes out through
// the rule for unsafe bytes (text/safe_text.h): names as the system's
// text, problems as code page 437.
platform::RunEnd usage_error(const std::string& what) {
  return platform::RunEnd::Failure(what + " (see " + std::string(kProgramName) + " --help)",
                                   static_cast<int>(platform::ExitCode::kUsage));
}

void file_error(const std::string& file, const std::string& reason) {
  platform::warn(file + ": " + reason);
}

// A link refused by the rule on symbolic links is told by the refusal's own line.
void file_error(const std::string& file, const platform::IoStatus& status) {
  if (status.link_refused()) {
    platform::warn(status.link_refusal);
  } else {
    file_error(file, status.text());
  }
}

// Returns the options, or an error text.
std::optional<std::string> parse(const std::vector<std::string>& args, Options* o) {
  // A later option wins over an earlier one of its kind: --check --html ends up as kHtml, --avatar
  // --mecca as kMecca. After -- everything is a file, so -- -x.bbs names the file -x.bbs.
  bool only_files = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (only_files || a.empty() || a[0] != '-' || a == "-") {
      o->files.push_back(a);
    } else if (a == "--") {
      only_files = true;
    } else if (a == "--check") {
      o->mode = Mode::kCheck;
    } else if (a == "--html") {
      o->mode = Mode::kHtml;
    } else if (a == "--avatar") {
      o->language = Language::kDisplayFile;
    } else if (a == "--mecca") {
      o->language = Language::kMecca;
    } else if (a == "-v" || a == "--verbose") {
      o->verbose = true;
    } else if (a == "--no-pager") {
      o->pager = false;
    } else if (a == "-o" || a == "--output") {
      // The next argument is the directory whatever it looks like: -o --check takes --check as the
      // directory's name. The ++i steps over it so that it isn't read again as an option or a
      // file.
      if (i + 1 >= args.size()) return a + " needs a directory";
      o->output_dir = args[++i];
    } else if (a.rfind("--output=", 0) == 0) {
      // 9 is the length of --output=, so --output=web gives web.
      o->output_dir = a.substr(9);
      if (o->output_dir.empty()) return std::string("--output= needs a directory");
    } else {
      return "unknown option " + a;
    }
  }
  // These tests wait for the end of the loop because -o may stand before or after --html.
  if (o->files.empty()) return std::string("no file given");
  if (o->mode == Mode::kHtml && o->output_dir.empty()) return std::string("--html needs -o DIR");
  if (o->mode != Mode::kHtml && !o->output_dir.empty()) return std::string("-o goes with --html");
  return std::nullopt;
}

// A file read piece by piece; the first failure ends it and is kept.
class FileSource : public ByteSource {
 public:
  explicit FileSource(platform::InputFile* file) : file_(file) {}

  // Appends up to kPiece bytes to `out` and says whether there were some. False means the end or a
  // failure, and only status() tells which. When the reads fill their pieces, a file of 100000
  // bytes comes as 65536, then 34464, then false.
  bool read_more(std::string* out) override {
    if (!status_.ok()) return false;
    size_t before = out->size();
    status_ = file_->read_at(offset_, kPiece, out);
    offset_ += out->size() - before;
    return status_.ok() && out->size() > before;
  }
  const platform::IoStatus& status() const { return status_; }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  platform::InputFile* file_;
  uint64_t offset_ = 0;
  platform::IoStatus status_;
};

// Rows that only --check reads past.
class NoRows : public RowSink {
 public:
  // True keeps the grid wanting rows; false would mark it done, which can end the reading before
  // later problems are met.
  bool row(const Row&) override { return true; }
};

// The rows as terminal lines, after the file's header line when one is
// wanted, in pieces of a bounded size.
class TerminalRows : public RowSink {
 public:
  // The header opens the buffer, so it goes out ahead of the first row, and with the last flush()
  // even when the file gives no rows.
  TerminalRows(terminal::PagedOutput* out, const ViewStyle& style, std::string header)
      : out_(out), style_(style), text_(std::move(header)) {}

  bool row(const Row& cells) override {
    append_terminal_line(&text_, cells, style_);
    if (text_.size() >= kPiece) flush();
    return true;
  }
  // Has to be called once more after the last row: row() writes only when the buffer reaches
  // kPiece, so the tail would otherwise stay in text_.
  void flush() {
    out_->write(text_);
    text_.clear();
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  terminal::PagedOutput* out_;
  ViewStyle style_;
  std::string text_;
};

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string page_path(const std::string& dir, const std::string& file) {
  // The file's own extension stays: menus/main.bbs goes to web/main.bbs.html, so a main.mec beside
  // it gets a page of its own.
  return dir + "/" + base_name(file) + ".html";
}

// Returns the error text when two files would be published as one page,
// naming both.
std::optional<std::string> same_page(const std::vector<std::string>& files,
                                     const std::string& dir) {
  // Pages differ only in the base name, so that is the key: a/x.bbs and b/x.bbs clash, as does one
  // file named twice. The pointers go into `files`, which must outlive the map.
  std::map<std::string, const std::string*> seen;
  for (const std::string& file : files) {
    auto [it, fresh] = seen.emplace(base_name(file), &file);
    if (!fresh) {
      return *it->second + " and " + file + " would both be published as " + page_path(dir, file) +
             "; no page written";
    }
  }
  return std::nullopt;
}

// Returns the line "FILE:LINE:COLUMN: PROBLEM", without its line end.
std::string problem_line(const std::string& file, const Problem& p) {
  return text::safe_name(file) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) +
         ": " + text::safe_cp437(p.what);
}

// Writes the page of `file`, read through `source` (whose reading ends with
// `read`), into `dir`, keeping the mode, owner and group of the page it
// replaces; false (reported) when it can't.
bool write_page(const std::string& dir, const std::string& file, Language language,
                ByteSource* source, const platform::IoStatus& read) {
  // The rows are written as they come, but commit() is reached only when the whole source was
  // read, so a read that breaks off half way publishes no page.
  std::string path = page_path(dir, file);
  platform::KeptAttributes kept;
  platform::AtomicFile page;
  platform::IoStatus s = platform::attributes_to_keep(path, &kept);
  if (s.ok()) s = page.start(path, kept);
  if (!s.ok()) {
    file_error(path, s);
    return false;
  }
  PageWriter writer(base_name(file), [&](std::string_view piece) { page.write(piece); });
  ScreenGrid grid(&writer);
  // Problems are dropped here: --html neither tells them nor fails for them.
  render(
      source, language, &grid, [](const Problem&) {}, files_named_in(file));
  // Comes after render(), whose closing grid.finish() still sends the last screen of rows to the
  // writer.
  writer.finish();
  // `read` refers to the status inside the file's source, so by now it shows how the reading done
  // by render() ended.
  if (!read.ok()) {
    page.abandon();
    file_error(file, read);
    return false;
  }
  s = page.commit();
  if (!s.ok()) file_error(path, s);
  return s.ok();
}

// Shows, checks or publishes one file; false when it fails or --check finds a problem.
bool do_file(const Options& o, const std::string& file, terminal::PagedOutput* out,
             const ViewStyle& style) {
  platform::InputFile input;
  if (platform::IoStatus s = input.open(file); !s.ok()) {
    file_error(file, s);
    return false;
  }
  Language language = o.language;
  if (language == Language::kDetect) language = language_by_name(file);
  FileSource file_source(&input);
  std::string kept;
  // Detection has to read ahead and the file source doesn't go back, so the bytes it took are
  // kept, and PrefixedSource gives them out again before the rest. With the language known by
  // option or name, `kept` stays empty.
  if (language == Language::kDetect) language = detect_language_keeping(&file_source, &kept);
  PrefixedSource source(kept, &file_source);
  bool found = false;
  switch (o.mode) {
    case Mode::kCheck: {
      NoRows none;
      ScreenGrid grid(&none);
      render(
          &source, language, &grid,
          [&](const Problem& p) {
            std::printf("%s\n", problem_line(file, p).c_str());
            found = true;
          },
          files_named_in(file));
      break;
    }
    case Mode::kHtml:
      // write_page() reports a read failure itself; returning here skips the test after the
      // switch, which would tell it twice.
      return write_page(o.output_dir, file, language, &source, file_source.status());
    case Mode::kShow: {
      // Empties stdio's buffer before the rows go out through the console, so that text printed
      // earlier can't come after them.
      std::fflush(stdout);
      TerminalRows rows(out, style,
                        o.files.size() > 1 ? "==> " + text::safe_name(file) + " <==\n" : "");
      ScreenGrid grid(&rows);
      render(
          &source, language, &grid,
          [&](const Problem& p) {
            // A display file is shown without its problems, which --check tells; those of MECCA
            // source go out as warnings and don't make the file fail.
            if (language == Language::kMecca) platform::warn(problem_line(file, p));
          },
          files_named_in(file));
      // Runs before the read status is looked at, so the rows got from a file that fails half way
      // are still shown.
      rows.flush();
      break;
    }
  }
  if (!file_source.status().ok()) {
    file_error(file, file_source.status());
    return false;
  }
  return !found;
}

// Returns the rows of the screen past which the text shown goes through the
// pager: 0 (never) off a terminal, with --no-pager, --check or --html.
int pager_rows(const Options& o) {
  if (o.mode != Mode::kShow || !o.pager) return 0;
  std::optional<terminal::TerminalSize> size = terminal::terminal_size();
  return size ? size->rows : 0;
}

// Shows, checks or publishes every file the arguments name; a file that
// fails is told at once and the others follow.
platform::RunEnd view(const std::vector<std::string>& args) {
  Options o;
  if (std::optional<std::string> error = parse(args, &o)) return usage_error(*error);
  if (o.mode == Mode::kHtml) {
    // Tested before the directory is made, so a clash leaves nothing new on the disk.
    if (std::optional<std::string> clash = same_page(o.files, o.output_dir)) {
      return platform::RunEnd::Failure(*clash);
    }
    if (platform::IoStatus s = platform::make_directories(o.output_dir); !s.ok()) {
      return platform::RunEnd::ForFailure(
          s, platform::RunEnd::Failure(o.output_dir + ": " + s.text()));
    }
  }

  terminal::Console console(1, false);
  terminal::PagedOutput out(
      [&](std::string_view text) {
        console.write_raw(text);
        console.flush();
      },
      pager_rows(o), terminal::pager_command(std::getenv("PAGER")));
  ViewStyle style{terminal::colours_wanted(1), text::locale_is_utf8()};
  bool failed = false;
  for (const std::string& file : o.files) {
    if (!do_file(o, file, &out, style)) failed = true;
  }
  // finish() comes after the last file, since the files share this output, and before the result
  // is settled, since a pager that failed makes the run fail too.
  if (std::string pager_failure = out.finish(); !pager_failure.empty()) {
    platform::warn(pager_failure);
    failed = true;
  }
  if (o.mode == Mode::kHtml && !failed && o.verbose) {
    std::printf("%s: pages written to %s\n", kProgramName, text::safe_name(o.output_dir).c_str());
  }
  return failed ? platform::RunEnd::Failure() : platform::RunEnd::Ok();
}

int run(const std::vector<std::string>& args) { return platform::finish(view(args)); }

}  // namespace

// The options marked true take the next argument as their value, as parse() does for -o and
// --output; an option added to parse() belongs in this list too.
const terminal::Program kProgram = {kProgramName,
                                    kHelp,
                                    "",
                                    terminal::OptionCheck::kChecked,
                                    {{"--check"},
                                     {"--html"},
                                     {"--avatar"},
                                     {"--mecca"},
                                     {"-v"},
                                     {"--verbose"},
                                     {"--no-pager"},
                                     {"-o", true},
                                     {"--output", true}},
                                    true,
                                    run};

}  // namespace bbsview
