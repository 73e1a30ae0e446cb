#include "bbsview/run.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "bbsview/html_page.h"
#include "bbsview/terminal_view.h"
#include "bbsview/view_file.h"
#include "platform/atomic_file.h"
#include "platform/colour_choice.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/safe_text.h"
#include "platform/usage.h"

namespace bbsview {
namespace {

constexpr char kProgram[] = "bbsview";

constexpr char kHelp[] =
    "Usage: bbsview [--avatar | --mecca] FILE...\n"
    "       bbsview --check [--avatar | --mecca] FILE...\n"
    "       bbsview --html [--avatar | --mecca] FILE... -o DIR\n"
    "\n"
    "Shows display files as a caller of the board sees them on an 80-column\n"
    "colour screen: compiled display files (.BBS, AVATAR colours and the board's\n"
    "own control bytes) and MECCA source (.mec). What the board carries out\n"
    "instead of showing (a pause, a data code, a privilege test, a command)\n"
    "stands as a marker between guillemets. The language is told by the\n"
    "content unless --avatar or --mecca names it.\n"
    "\n"
    "Options:\n"
    "  --check          print each problem as FILE:LINE:COLUMN: what; exit 1 when\n"
    "                   a MECCA file would not compile cleanly or a display file\n"
    "                   carries a command beyond colours, blink, repeats, clear\n"
    "                   screen and the closing pause\n"
    "  --html           write a web page per file, FILE.html in DIR\n"
    "  -o, --output DIR the directory of the pages (made when missing)\n"
    "  --avatar         read every file as a compiled display file\n"
    "  --mecca          read every file as MECCA source\n"
    "  -h, --help       this text\n"
    "  --version        the version\n"
    "\n"
    "Exit codes: 0 done; 1 a file could not be read or written, a problem\n"
    "found by --check, or wrong arguments.\n";

enum class Mode { kShow, kCheck, kHtml };

struct Options {
  Mode mode = Mode::kShow;
  Language language = Language::kDetect;
  std::string output_dir;
  std::vector<std::string> files;
};

// Every text that names a file or carries a file's bytes goes out through
// the rule for unsafe bytes (platform/safe_text.h): names as the system's
// text, problems as code page 437.
platform::ExitCode usage_error(const std::string& what) {
  std::fprintf(stderr, "%s: %s (see %s --help)\n", kProgram, platform::safe_name(what).c_str(),
               kProgram);
  return platform::ExitCode::kFailure;
}

void file_error(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, platform::safe_name(file).c_str(), reason.c_str());
}

// Returns the options, or an error text.
std::optional<std::string> parse(const std::vector<std::string>& args, Options* o) {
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
    } else if (a == "-o" || a == "--output") {
      if (i + 1 >= args.size()) return a + " needs a directory";
      o->output_dir = args[++i];
    } else {
      return "unknown option " + a;
    }
  }
  if (o->files.empty()) return std::string("no file given");
  if (o->mode == Mode::kHtml && o->output_dir.empty()) return std::string("--html needs -o DIR");
  if (o->mode != Mode::kHtml && !o->output_dir.empty()) return std::string("-o goes with --html");
  return std::nullopt;
}

// Reads `path` whole, only a regular file; false (reported) when it can't.
bool read_input(const std::string& path, std::string* bytes) {
  platform::FileInfo info;
  platform::IoStatus s = platform::file_info(path, &info);
  if (s.ok() && info.directory) s = platform::IoStatus::FromErrno(EISDIR, platform::IoKind::kOpen);
  if (s.ok() && !info.regular) s = platform::IoStatus::Refused(platform::kNotARegularFile);
  if (s.ok()) s = platform::read_whole_file(path, bytes);
  if (!s.ok()) file_error(path, s.text());
  return s.ok();
}

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool write_page(const std::string& dir, const std::string& file, const RenderedFile& r) {
  std::string page_path = dir + "/" + base_name(file) + ".html";
  platform::KeptAttributes kept{platform::new_file_mode()};
  platform::FileInfo old;
  if (platform::file_info(page_path, &old).ok()) kept.mode = old.mode & 0777;
  platform::IoStatus s =
      platform::replace_file(page_path, html_page(r.grid, base_name(file)), kept);
  if (!s.ok()) file_error(page_path, s.text());
  return s.ok();
}

void print_problems(std::FILE* to, const std::string& file, const RenderedFile& r) {
  for (const Problem& p : r.problems) {
    std::fprintf(to, "%s:%d:%d: %s\n", platform::safe_name(file).c_str(), p.line, p.column,
                 platform::safe_cp437(p.what).c_str());
  }
}

}  // namespace

platform::ExitCode run(const std::vector<std::string>& args) {
  if (platform::answer_usage(platform::usage_request(args), kProgram, kHelp)) {
    return platform::ExitCode::kOk;
  }
  Options o;
  if (std::optional<std::string> error = parse(args, &o)) return usage_error(*error);
  if (o.mode == Mode::kHtml) {
    if (platform::IoStatus s = platform::make_directory(o.output_dir); !s.ok()) {
      file_error(o.output_dir, s.text());
      return platform::ExitCode::kFailure;
    }
  }

  platform::Console out(1, false);
  ViewStyle style{platform::colours_wanted(1), platform::locale_is_utf8()};
  bool failed = false;
  for (const std::string& file : o.files) {
    std::string bytes;
    if (!read_input(file, &bytes)) {
      failed = true;
      continue;
    }
    RenderedFile r = render_file(bytes, o.language);
    switch (o.mode) {
      case Mode::kCheck:
        print_problems(stdout, file, r);
        if (!r.problems.empty()) failed = true;
        break;
      case Mode::kHtml:
        if (!write_page(o.output_dir, file, r)) failed = true;
        break;
      case Mode::kShow:
        if (r.language == Language::kMecca) {
          std::fflush(stdout);
          print_problems(stderr, file, r);
        }
        if (o.files.size() > 1) out.write_raw("==> " + platform::safe_name(file) + " <==\n");
        out.write_raw(terminal_text(r.grid, style));
        out.flush();
        break;
    }
  }
  if (o.mode == Mode::kHtml && !failed) {
    std::printf("%s: pages written to %s\n", kProgram, platform::safe_name(o.output_dir).c_str());
  }
  return failed ? platform::ExitCode::kFailure : platform::ExitCode::kOk;
}

}  // namespace bbsview
