// bbsview on the display files that callers, veskar and quorvine write on a
// tiny board: the grid of cells shows what the files say, --check finds
// them clean, the pages are written and show the same cells in a browser,
// and bad files are told apart.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "bbsview/html_page.h"
#include "bbsview/view_file.h"
#include "testing/pty_terminal.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tests/board_fixture.h"
#include "text/cp437.h"

namespace {

using bbsview::Language;
using bbsview::RenderedFile;
using testing_support::RunResult;
using testing_support::TempDir;

// Runs `board`'s program in `dir` at the boards' clock and returns its file `name` rendered.
RenderedFile board_file(const board_tests::ProgramBoard& board, const TempDir& dir,
                        const std::string& name) {
  RunResult run =
      board_tests::run_board(board, dir, testing_support::faketime_env(board_tests::kNow));
  EXPECT_EQ(0, run.exit_code) << board.name << ": " << run.err;
  return bbsview::render_file(dir.read(name), Language::kDetect);
}

// Makes `board` in `dir`, then returns board_file of it.
RenderedFile made_board_file(const board_tests::ProgramBoard& board, const TempDir& dir,
                             const std::string& name) {
  board.make(dir);
  return board_file(board, dir, name);
}

RunResult bbsview_in(const TempDir& dir, const std::vector<std::string>& args) {
  return testing_support::run_in(dir.path(), BIN_BBSVIEW, args);
}

// Returns the column (from 1) where `text` starts on row `row`, or 0.
int column_of(const RenderedFile& r, int row, const std::string& text) {
  size_t at = r.grid.text(row).find(text);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// The rows of `r`, numbered, for the messages of failed checks.
std::string rows(const RenderedFile& r) {
  std::string s;
  for (int i = 1; i <= static_cast<int>(r.grid.rows().size()); ++i) {
    s += std::to_string(i) + ": " + r.grid.text(i) + "\n";
  }
  return s;
}

uint8_t attribute_at(const RenderedFile& r, int column, int row) {
  return r.grid.cell(column, row).attribute;
}

TEST(BbsviewBoards, CallersListShowsItsTitleCentredAndItsColumnsInTheirColours) {
  TempDir dir;
  RenderedFile r = made_board_file(board_tests::callers_board(), dir, "Misc/recent.mec");
  ASSERT_EQ(Language::kMecca, r.language);
  EXPECT_TRUE(r.problems.empty());
  // Row 1 is the comment line, gone; the title's margin for "Fault Board" is 17.
  const int title = 2;
  EXPECT_EQ(18, column_of(r, title, "\xF9 Callers to Fault Board in last 24 hours \xF9"));
  EXPECT_EQ(0x8c, attribute_at(r, 18, title));  // the bullet: light red, blinking
  EXPECT_EQ(0x0c, attribute_at(r, 20, title));  // "Callers to": light red
  EXPECT_EQ(0x0e, attribute_at(r, column_of(r, title, "Fault"), title));  // yellow
  EXPECT_EQ(1, column_of(r, 4, "Time of call  User name/alias"));
  EXPECT_EQ(0x01, attribute_at(r, 1, 4));  // column titles: blue
  EXPECT_EQ(0x09, attribute_at(r, 1, 5));  // rule: light blue
  EXPECT_EQ(1, column_of(r, 6, "15-Mar  9:32  Ann Lee"));
  EXPECT_EQ(0x02, attribute_at(r, 1, 6));   // time: green
  EXPECT_EQ(0x0a, attribute_at(r, 15, 6));  // name: light green
  EXPECT_EQ(0x02, attribute_at(r, 60, 6));  // calls: green
}

TEST(BbsviewBoards, TodaysCallersListShowsItsTitleCentredAndItsColumnsInTheirColours) {
  TempDir dir;
  RenderedFile r = made_board_file(board_tests::veskar_board(), dir, "Misc/TODAY.BBS");
  ASSERT_EQ(Language::kDisplayFile, r.language);
  EXPECT_TRUE(r.problems.empty()) << r.problems[0].what;
  EXPECT_EQ(26, column_of(r, 3, "Todays Callers to Fault Board"));  // centred in 79
  EXPECT_EQ(0x0f, attribute_at(r, 26, 3));
  EXPECT_EQ(0x0c, attribute_at(r, 26, 4));  // its underline
  EXPECT_EQ(0x0a, attribute_at(r, 1, 6));   // column titles
  EXPECT_EQ(1, column_of(r, 8, "Ann Lee"));
  EXPECT_EQ(0x0b, attribute_at(r, 1, 8));  // name
  EXPECT_EQ(28, column_of(r, 8, "Oslo"));
  EXPECT_EQ(0x0e, attribute_at(r, 28, 8));  // location
  EXPECT_EQ(0x0f, attribute_at(r, 56, 8));  // log-on time
  EXPECT_EQ(1, column_of(r, 9, "Bo Ek"));
  EXPECT_EQ(1, column_of(r, 11, "\xAEpress Enter\xAF")) << rows(r);  // after an empty line
}

TEST(BbsviewBoards, RankingReportShowsItsBoxInItsColours) {
  TempDir dir;
  RenderedFile r = made_board_file(board_tests::quorvine_board(), dir, "Misc/TOP10.BBS");
  ASSERT_EQ(Language::kDisplayFile, r.language);
  EXPECT_TRUE(r.problems.empty()) << r.problems[0].what;
  EXPECT_EQ(1, column_of(r, 8, "\xDA"));      // the box's top left corner
  EXPECT_EQ(3, column_of(r, 11, "Ann Lee"));  // most calls
  EXPECT_EQ(0x0a, attribute_at(r, 3, 11));    // place 1 of the callers
  EXPECT_EQ(0x03, attribute_at(r, 26, 11));   // the box
  EXPECT_EQ(0x0c, attribute_at(r, 55, 11));   // place 1 of the downloaders
}

TEST(BbsviewTool, ChecksShowsAndPublishesTheBoardsFiles) {
  TempDir dir;
  made_board_file(board_tests::callers_board(), dir, "Misc/recent.mec");
  made_board_file(board_tests::veskar_board(), dir, "Misc/TODAY.BBS");
  made_board_file(board_tests::quorvine_board(), dir, "Misc/TOP10.BBS");
  const std::vector<std::string> files = {"Misc/recent.mec", "Misc/TODAY.BBS", "Misc/USERLIST.BBS",
                                          "Misc/TOP10.BBS"};

  std::vector<std::string> check = {"--check"};
  check.insert(check.end(), files.begin(), files.end());
  RunResult checked = bbsview_in(dir, check);
  EXPECT_EQ(0, checked.exit_code) << checked.out << checked.err;
  EXPECT_EQ("", checked.out);

  RunResult shown = bbsview_in(dir, files);
  EXPECT_EQ(0, shown.exit_code) << shown.err;
  EXPECT_NE(std::string::npos, shown.out.find("Todays Callers to Fault Board"));
  for (char c : shown.out) {  // off a terminal: no colours, and no byte of the files acts
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32) << int(c);
  }

  std::vector<std::string> html = {"--html"};
  html.insert(html.end(), files.begin(), files.end());
  html.insert(html.end(), {"-o", "web"});
  RunResult published = bbsview_in(dir, html);
  EXPECT_EQ(0, published.exit_code) << published.err;
  std::string page = dir.read("web/TOP10.BBS.html");
  EXPECT_NE(std::string::npos, page.find("\xE2\x94\x8C"));  // the corner as Unicode
  EXPECT_NE(std::string::npos, page.find("@keyframes blink"));
  EXPECT_NE(std::string::npos, page.find(".f10{color:#55ff55}"));
  for (const char* outside : {"<script", "http:", "https:", "url(", "@import"}) {
    EXPECT_EQ(std::string::npos, page.find(outside)) << outside;
  }
  EXPECT_TRUE(dir.exists("web/recent.mec.html"));
}

TEST(BbsviewTool, ProblemsAndFailures) {
  TempDir dir;
  dir.write("bad.mec", "[white]The [Best] BBS\r\n[yellow\r\n");
  dir.write("hangup.BBS", "Bye\r\n\x06\x0e");
  dir.write("text.BBS", "<b>&amp;\"</b>\r\n");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    std::string err;
  };
  const Case kCases[] = {
      {{"--check", "bad.mec"},
       1,
       "bad.mec:1:13: unknown word: best\n"
       "bad.mec:2:1: [ is never closed: the compiler reads the rest of the file as words\n",
       ""},
      {{"--check", "hangup.BBS", "text.BBS"},
       1,
       "hangup.BBS:2:1: the board carries out: hangup\n",
       ""},
      {{"--check", "--mecca", "text.BBS"}, 0, "", ""},
      {{"missing.BBS"}, 1, "", "bbsview: missing.BBS: No such file or directory\n"},
      {{"--check", "."}, 1, "", "bbsview: .: Is a directory\n"},
      {{"--html", "text.BBS"}, 2, "", "bbsview: --html needs -o DIR (see bbsview --help)\n"},
      {{"--frobnicate", "text.BBS"},
       2,
       "",
       "bbsview: unknown option --frobnicate (see bbsview --help)\n"},
  };
  for (const Case& c : kCases) {
    RunResult r = bbsview_in(dir, c.args);
    EXPECT_EQ(c.exit_code, r.exit_code) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(c.out, r.out) << c.args.back();
    EXPECT_EQ(c.err, r.err) << c.args.back();
  }

  RunResult published = bbsview_in(dir, {"--html", "text.BBS", "-o", "web"});
  EXPECT_EQ(0, published.exit_code) << published.err;
  EXPECT_NE(std::string::npos,
            dir.read("web/text.BBS.html").find("&lt;b&gt;&amp;amp;&quot;&lt;/b&gt;"));
}

// Returns the lines of `text`.
size_t line_count(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(BbsviewHostile, CursorMovesDownStayOnOneScreenInEveryMode) {
  TempDir dir;
  // 8,750 bytes: each move would add 9,999 rows to a file that never ends.
  std::string down;
  for (int i = 0; i < 1250; ++i) down += "\x1b[9999B";
  dir.write("DOWN.BBS", down + "Ends");
  RunResult shown = bbsview_in(dir, {"DOWN.BBS"});
  EXPECT_EQ(0, shown.exit_code) << shown.err;
  EXPECT_EQ(std::string(24, '\n') + "Ends\n", shown.out);

  RunResult checked = bbsview_in(dir, {"--check", "DOWN.BBS"});
  EXPECT_EQ(1, checked.exit_code);
  ASSERT_EQ(1250u, line_count(checked.out));
  EXPECT_TRUE(
      checked.out.ends_with("DOWN.BBS:1:8744: the board carries out: ANSI cursor command\n"));

  RunResult published = bbsview_in(dir, {"--html", "DOWN.BBS", "-o", "web"});
  EXPECT_EQ(0, published.exit_code) << published.err;
  std::string page = dir.read("web/DOWN.BBS.html");
  size_t pre = page.find("<pre>");
  EXPECT_EQ(25u, line_count(page.substr(pre, page.find("</pre>") - pre)));
  EXPECT_LT(page.size(), 10000u);
}

TEST(BbsviewHostile, ManyCommandsAreEachPlacedRight) {
  TempDir dir;
  std::string bells(20000, '\x07');
  std::string moves;
  std::string clears;
  for (int i = 0; i < 5000; ++i) {
    moves += "\x1b[1B";
    clears += "\x1b[2J";
  }
  dir.write("MANY.BBS", bells + "\r\n" + moves + "\r\nx");
  dir.write("CLEARS.BBS", bells + "\r\n" + clears + "\r\nx");
  std::string want;
  for (int i = 1; i <= 20000; ++i) {
    want += "MANY.BBS:1:" + std::to_string(i) + ": the board carries out: bell\n";
  }
  for (int i = 0; i < 5000; ++i) {
    want += "MANY.BBS:2:" + std::to_string(1 + 4 * i) +
            ": the board carries out: ANSI cursor command\n";
  }
  RunResult checked = bbsview_in(dir, {"--check", "MANY.BBS"});
  EXPECT_EQ(1, checked.exit_code);
  EXPECT_TRUE(checked.out == want) << checked.out.substr(0, 200);
  RunResult shown = bbsview_in(dir, {"CLEARS.BBS"});
  EXPECT_EQ("\nx\n", shown.out);  // the clears leave the empty row and the last line
}

TEST(BbsviewTool, PagesKeepTheirOwnerGroupAndModeAndOnlyFilesAreReplaced) {
  TempDir dir;
  dir.write("A.BBS", "a\r\n");
  dir.write("B.BBS", "b\r\n");
  dir.write("web/A.BBS.html", "old");
  ASSERT_EQ(0, chmod(dir.file("web/A.BBS.html").c_str(), 0640));
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(0, chown(dir.file("web/A.BBS.html").c_str(), 65534, 65534));
  }
  ASSERT_EQ(0, mkfifo(dir.file("web/B.BBS.html").c_str(), 0644));

  RunResult r = bbsview_in(dir, {"--html", "A.BBS", "B.BBS", "-o", "web"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("bbsview: web/B.BBS.html: Not a regular file\n", r.err);
  struct stat st;
  ASSERT_EQ(0, lstat(dir.file("web/B.BBS.html").c_str(), &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(0, stat(dir.file("web/A.BBS.html").c_str(), &st));
  EXPECT_NE("old", dir.read("web/A.BBS.html"));
  EXPECT_EQ(0640u, st.st_mode & 07777);
  if (!root) GTEST_SKIP() << "the owner is kept only when root replaces the page";
  EXPECT_EQ(65534u, st.st_uid);
  EXPECT_EQ(65534u, st.st_gid);
}

TEST(BbsviewTool, TwoFilesOfOneNameAreRefusedBeforeAnyPage) {
  TempDir dir;
  dir.write("a/X.BBS", "a\r\n");
  dir.write("b/X.BBS", "b\r\n");
  dir.write("Y.BBS", "y\r\n");
  RunResult r = bbsview_in(dir, {"--html", "Y.BBS", "a/X.BBS", "b/X.BBS", "-o", "web"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ(
      "bbsview: a/X.BBS and b/X.BBS would both be published as web/X.BBS.html; no page "
      "written\n",
      r.err);
  EXPECT_EQ("", r.out);
  EXPECT_FALSE(dir.exists("web"));
}

// A fake pager: records its arguments and what it reads, and ends with the
// status in the file `status` beside it (0 when there is none).
void write_fake_pager(const TempDir& dir) {
  dir.write("pager.sh",
            "#!/bin/sh\n"
            "d=$(dirname \"$0\")\n"
            "printf '%s\\n' \"$@\" >\"$d/pager.args\"\n"
            "cat >\"$d/pager.in\"\n"
            "exit $(cat \"$d/status\" 2>/dev/null || echo 0)\n");
  chmod(dir.file("pager.sh").c_str(), 0755);
}

// Runs bbsview on a 25-row pseudo-terminal with PAGER set; returns its exit code.
int bbsview_on_terminal(const TempDir& dir, const std::vector<std::string>& args,
                        const std::string& pager, std::string* screen) {
  testing_support::PtyOptions o;
  o.cwd = dir.path();
  o.env = {"PAGER=" + pager};
  testing_support::PtyProgram p(BIN_BBSVIEW, args, o);
  int code = p.wait_exit();
  *screen = p.screen_text();
  return code;
}

TEST(BbsviewPager, ALongFileOnATerminalGoesThroughThePagerWithItsPauseMarker) {
  TempDir dir;
  write_fake_pager(dir);
  std::string longer;
  for (int i = 1; i <= 30; ++i) longer += "line " + std::to_string(i) + "\r\n";
  dir.write("LONG.BBS", longer + "\x01\r\nend\r\n");
  dir.write("SHORT.BBS", "short\r\n");
  std::string pager = dir.file("pager.sh") + " -R --x";
  std::string screen;

  ASSERT_EQ(0, bbsview_on_terminal(dir, {"LONG.BBS"}, pager, &screen));
  EXPECT_EQ("-R\n--x\n", dir.read("pager.args"));  // split on blanks, no shell
  std::string paged = dir.read("pager.in");
  EXPECT_NE(std::string::npos, paged.find("line 1"));
  EXPECT_NE(std::string::npos, paged.find("press Enter"));
  EXPECT_NE(std::string::npos, paged.find("end"));

  // A file that fits the screen, --no-pager and --check go straight out.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"SHORT.BBS"}, {"--no-pager", "LONG.BBS"}, {"--check", "LONG.BBS"}}) {
    std::remove(dir.file("pager.in").c_str());
    const int code = bbsview_on_terminal(dir, args, pager, &screen);
    EXPECT_FALSE(dir.exists("pager.in")) << args[0];
    if (args[0] != "--check") {
      EXPECT_EQ(0, code) << args[0];
      const char* last = args.back() == "SHORT.BBS" ? "short" : "end";
      EXPECT_NE(std::string::npos, screen.find(last)) << args[0] << ": " << screen;
    }
  }
  // Off a terminal too.
  RunResult piped = testing_support::run_in(dir.path(), BIN_BBSVIEW, {"LONG.BBS"});
  EXPECT_FALSE(dir.exists("pager.in"));
  EXPECT_NE(std::string::npos, piped.out.find("line 30"));

  // A pager that fails, or that is not there, is told, exit 1.
  dir.write("status", "3\n");
  EXPECT_EQ(1, bbsview_on_terminal(dir, {"LONG.BBS"}, pager, &screen));
  EXPECT_NE(std::string::npos, screen.find("exit status 3")) << screen;
  EXPECT_EQ(1, bbsview_on_terminal(dir, {"LONG.BBS"}, dir.file("none"), &screen));
  EXPECT_NE(std::string::npos, screen.find("cannot start the pager")) << screen;
  EXPECT_NE(std::string::npos, screen.find("line 30")) << screen;
}

TEST(BbsviewHtml, MakesTheMissingParentsOfThePageFolder) {
  TempDir dir;
  dir.write("A.BBS", "hello\r\n");
  RunResult r = bbsview_in(dir, {"--html", "A.BBS", "-o", "var/www/html/board"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_TRUE(dir.exists("var/www/html/board/A.BBS.html"));
  dir.write("file", "");
  r = bbsview_in(dir, {"--html", "A.BBS", "-o", "file/board"});
  EXPECT_EQ(1, r.exit_code);
}

TEST(BbsviewCheck, IncludeAndCopyReadBesideTheSourceThenInTheBoardsFolder) {
  TempDir dir;
  dir.write("Misc/head.mec", "[white]Hi");
  dir.write("board.mec", "[yelow]");
  dir.write("Misc/ok.mec", "[include head.mec][include board.mec]x");
  dir.write("Misc/gone.mec", "[copy none.bbs]");
  RunResult r = bbsview_in(dir, {"--check", "Misc/ok.mec", "Misc/gone.mec"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ(
      "Misc/ok.mec:1:28: board.mec:1:2: unknown word: yelow\n"
      "Misc/gone.mec:1:7: cannot read none.bbs: No such file or directory\n",
      r.out);
  // A FIFO named is refused at once, never waited on.
  mkfifo(dir.file("Misc/fifo.bbs").c_str(), 0644);
  dir.write("Misc/fifo.mec", "[copy fifo.bbs]");
  r = bbsview_in(dir, {"--check", "Misc/fifo.mec"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.out.find("Not a regular file")) << r.out;
}

// The browser the pages are checked in: $CHROMIUM, or chromium on the PATH; "" when none.
std::string find_chromium() {
  if (const char* given = std::getenv("CHROMIUM")) return given;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path == nullptr ? "/usr/bin" : path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      std::string candidate = dir + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return "";
}

// Runs headless `chromium` on `args` with a profile and a home of its own in
// `dir`, every host name unresolvable, and a minute at most.
RunResult run_chromium(const std::string& chromium, const TempDir& dir,
                       const std::vector<std::string>& args) {
  static int runs = 0;
  std::string home = dir.file("browser" + std::to_string(++runs));
  std::vector<std::string> argv = {"60",
                                   chromium,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--disable-extensions",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--host-resolver-rules=MAP * ~NOTFOUND",
                                   "--user-data-dir=" + home + "/profile"};
  // The sandbox cannot start as root; any other user keeps it.
  if (geteuid() == 0) argv.push_back("--no-sandbox");
  argv.insert(argv.end(), args.begin(), args.end());
  testing_support::RunOptions o;
  o.env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
           "XDG_CACHE_HOME=" + home + "/cache"};
  return testing_support::run_program("timeout", argv, o);
}

// Added to a copy of a page: lists every cell of the grid as the browser
// shows it, "row column code-point colour background blink", into a
// <pre id="cells">. Animations are cancelled first, so that a blinking
// cell's colour is read in its visible half.
constexpr char kCellLister[] = R"(<script>
(() => {
  const hex = (c) => '#' + c.match(/\d+/g).slice(0, 3)
      .map((n) => (+n).toString(16).padStart(2, '0')).join('');
  const lines = [];
  let row = 1;
  let column = 1;
  for (const node of document.querySelector('pre').childNodes) {
    if (node.nodeType === Node.TEXT_NODE) {
      row += node.data.split('\n').length - 1;
      column = 1;
      continue;
    }
    const style = getComputedStyle(node);
    const blink = style.animationName === 'blink' ? 1 : 0;
    node.getAnimations().forEach((a) => a.cancel());
    for (const ch of node.textContent) {
      lines.push([row, column++, ch.codePointAt(0).toString(16), hex(style.color),
                  hex(style.backgroundColor), blink].join(' '));
    }
  }
  const out = document.createElement('pre');
  out.id = 'cells';
  out.textContent = lines.join('\n');
  document.body.append(out);
})();
</script>
)";

// The lines kCellLister writes for `grid`'s cells.
std::string expected_cells(const bbsview::ScreenGrid& grid) {
  std::string lines;
  char line[80];
  for (int row = 1; row <= static_cast<int>(grid.rows().size()); ++row) {
    for (int column = 1; column <= bbsview::kColumns; ++column) {
      bbsview::Cell c = grid.cell(column, row);
      std::snprintf(line, sizeof line, "%d %d %x %s %s %d\n", row, column, text::cp437_glyph(c.ch),
                    bbsview::css_colour(c.attribute & 0x0f).data(),
                    bbsview::css_colour((c.attribute >> 4) & 0x07).data(), c.attribute >> 7);
      lines += line;
    }
  }
  return lines;
}

// Returns the cell lines of the page `dumped` by chromium --dump-dom.
std::string listed_cells(const std::string& dumped) {
  const std::string start = "<pre id=\"cells\">";
  size_t from = dumped.find(start);
  if (from == std::string::npos) return "<no cells listed>";
  from += start.size();
  return dumped.substr(from, dumped.find("</pre>", from) - from) + "\n";
}

// Returns the first line where `seen` and `expected` differ, both shown, for failed checks.
std::string first_difference(const std::string& seen, const std::string& expected) {
  std::stringstream a(seen), b(expected);
  std::string x, y;
  while (std::getline(a, x) && std::getline(b, y)) {
    if (x != y) return "browser: " + x + "\ngrid:    " + y;
  }
  return "one list ends early";
}

TEST(BbsviewBrowser, PagesShowTheBoardsCellsInTheirColoursAndTakeAScreenshot) {
  std::string chromium = find_chromium();
  if (chromium.empty()) {
    GTEST_SKIP() << "chromium not found (Debian package chromium, or set CHROMIUM): the pages "
                    "are not checked in a browser";
  }
  TempDir dir;
  std::vector<std::pair<std::string, RenderedFile>> files;
  for (const auto& [board, names] :
       std::vector<std::pair<const board_tests::ProgramBoard*, std::vector<std::string>>>{
           {&board_tests::callers_board(), {"Misc/recent.mec"}},
           {&board_tests::veskar_board(), {"Misc/TODAY.BBS", "Misc/USERLIST.BBS"}},
           {&board_tests::quorvine_board(), {"Misc/TOP10.BBS"}}}) {
    board->make(dir);
    for (const std::string& name : names) files.emplace_back(name, board_file(*board, dir, name));
  }
  std::vector<std::string> html = {"--html"};
  for (const auto& f : files) html.push_back(f.first);
  html.insert(html.end(), {"-o", "web"});
  RunResult published = bbsview_in(dir, html);
  ASSERT_EQ(0, published.exit_code) << published.err;

  std::string top10;
  for (const auto& [name, rendered] : files) {
    SCOPED_TRACE(name);
    std::string base = name.substr(name.find('/') + 1) + ".html";
    std::string page = dir.read("web/" + base);
    size_t end = page.rfind("</body>");
    ASSERT_NE(std::string::npos, end);
    dir.write("checked/" + base, page.substr(0, end) + kCellLister + page.substr(end));
    RunResult dumped =
        run_chromium(chromium, dir, {"--dump-dom", "file://" + dir.file("checked/" + base)});
    ASSERT_EQ(0, dumped.exit_code) << dumped.err;
    std::string cells = listed_cells(dumped.out);
    std::string expected = expected_cells(rendered.grid);
    EXPECT_TRUE(cells == expected) << first_difference(cells, expected);
    if (name == "Misc/TOP10.BBS") top10 = cells;
  }
  // A few cells as the caller sees them, told without the grid.
  EXPECT_NE(std::string::npos, top10.find("\n8 1 250c #00aaaa #000000 0\n"));  // cyan corner
  EXPECT_NE(std::string::npos, top10.find("\n11 3 41 #55ff55 #000000 0\n"));   // "A", light green

  RunResult shot = run_chromium(
      chromium, dir,
      {"--hide-scrollbars", "--window-size=800,600", "--screenshot=" + dir.file("top10.png"),
       "file://" + dir.file("web/TOP10.BBS.html")});
  EXPECT_EQ(0, shot.exit_code) << shot.err;
  EXPECT_TRUE(dir.read("top10.png").starts_with("\x89PNG\r\n\x1a\n"));
}

// The first frame of a page's blink, as the browser computes it: each
// animation set to its start, the colour of the first blinking cell.
constexpr char kFirstFrame[] =
    "<pre id=\"first\"></pre><script>"
    "document.getAnimations().forEach(a => { a.pause(); a.currentTime = 0; });"
    "document.getElementById('first').textContent = "
    "'first ' + getComputedStyle(document.querySelector('.k')).color;"
    "</script>";

TEST(BbsviewBrowser, BlinkingTextIsShownInTheFirstFrame) {
  std::string chromium = find_chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium not found: the blink is not checked";
  TempDir dir;
  dir.write("B.BBS",
            "\x16\x01\x0f\x16\x02"
            "Blink\r\n");
  ASSERT_EQ(0, bbsview_in(dir, {"--html", "B.BBS", "-o", "web"}).exit_code);
  std::string page = dir.read("web/B.BBS.html");
  size_t end = page.rfind("</body>");
  ASSERT_NE(std::string::npos, end);
  dir.write("first.html", page.substr(0, end) + kFirstFrame + page.substr(end));
  RunResult dumped =
      run_chromium(chromium, dir, {"--dump-dom", "file://" + dir.file("first.html")});
  ASSERT_EQ(0, dumped.exit_code) << dumped.err;
  EXPECT_NE(std::string::npos, dumped.out.find("first rgb(255, 255, 255)")) << dumped.out;
}

}  // namespace
