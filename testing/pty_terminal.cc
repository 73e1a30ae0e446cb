/*
 * Starts a program on a pseudo-terminal and keeps a libvterm screen in step with what it writes,
 * so that tests can type, wait and look at cells. The constructor sets up the terminal and the
 * emulator before it forks, so the child finds its final size and settings. Output moves only when
 * the test calls in: pump() reads the master side, records the raw bytes and passes them through
 * emulate() to libvterm, whose callbacks fill in the cursor, title and answer fields. The waits
 * are built on wait_until(), which pumps between checks and reaps the child once it ends. A pid_
 * above 0 means a child not yet reaped.
 */
#include "testing/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "terminal/ansi.h"
#include "testing/run_program.h"
#include "text/cp437.h"
#include "text/utf8.h"

extern char** environ;

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Never negative, since poll() takes a negative timeout as no limit. Less than a whole millisecond
// left counts as 0, which the callers treat as the deadline passed.
int ms_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// An entry without "=" is its own name: find() then gives npos and substr() keeps everything.
std::string env_name(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The environment of the program: ours without locale, clock and console
// settings (NO_COLOR would change the screen's bytes), then the fixed ones,
// then the test's, each name once (the last one wins).
std::vector<std::string> program_env(const std::vector<std::string>& extra) {
  // libfaketime is preloaded ahead of the sanitizer runtime in sanitized builds.
  std::vector<std::string> wanted = {"TERM=xterm", "LANG=C.UTF-8", "TZ=UTC",
                                     "ASAN_OPTIONS=verify_asan_link_order=0"};
  wanted.insert(wanted.end(), extra.begin(), extra.end());
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string v(*e);
    std::string name = env_name(v);
    if (name == "TERM" || name == "NO_COLOR" || name == "TZ" || name == "LANG" ||
        name.rfind("LC_", 0) == 0) {
      continue;
    }
    env.push_back(v);
  }
  for (const std::string& w : wanted) {
    std::string name = env_name(w);
    // Erasing before adding makes the later entry win. For an 8-bit terminal `wanted` holds
    // LANG=C.UTF-8 and further on LANG=C: the second removes the first, and a LANG from the test's
    // own entries would remove that in turn.
    std::erase_if(env, [&](const std::string& v) { return env_name(v) == name; });
    env.push_back(w);
  }
  return env;
}

// Compares field by field, as padding bytes in the structure could differ between equal settings.
// Line speeds take no part.
bool same_termios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

int colour_index(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;  // an RGB colour: no PC colour
}

}  // namespace

// libvterm takes plain function pointers, so these are static and get their PtyProgram back
// through `user`, the `this` handed over in the constructor. They run inside the vterm calls made
// there, in emulate() and in resize().
struct PtyCallbacks {
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtyProgram*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape_ = value->number;
    if (prop == VTERM_PROP_ALTSCREEN) self->alternate_screen_ = value->boolean != 0;
    if (prop == VTERM_PROP_TITLE || prop == VTERM_PROP_ICONNAME) {
      self->titles_.push_back(value->string != nullptr ? value->string : "");
    }
    return 1;
  }
  static int osc(const char* command, size_t length, void* user) {
    static_cast<PtyProgram*>(user)->strings_.push_back("OSC " + std::string(command, length));
    return 1;
  }
  static int dcs(const char* command, size_t length, void* user) {
    static_cast<PtyProgram*>(user)->strings_.push_back("DCS " + std::string(command, length));
    return 1;
  }
  static void output(const char* bytes, size_t size, void* user) {
    // Answers of the emulator (to status queries) go back to the program.
    auto* self = static_cast<PtyProgram*>(user);
    self->answers_.append(bytes, size);
    if (self->master_ >= 0) (void)!::write(self->master_, bytes, size);
  }
};

namespace {
// The entries go by position in libvterm's structure, so a callback must stay in its slot.
// libvterm keeps the pointer to the table, which therefore has to outlive every emulator.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, PtyCallbacks::settermprop, nullptr, nullptr, nullptr, nullptr,
};
const VTermParserCallbacks kForeignStrings = {
    nullptr, nullptr, nullptr, nullptr, PtyCallbacks::osc, PtyCallbacks::dcs, nullptr,
};
}  // namespace

std::string PtyCell::text() const {
  std::string out;
  text::append_utf8(&out, code_point);
  return out;
}

int PtyCell::cp437() const { return text::cp437_from_unicode(code_point); }

int PtyCell::pc_attribute() const {
  int f = fg < 0 ? 7 : fg;
  int b = bg < 0 ? 0 : bg;
  int pc_fg = terminal::ansi::pc_colour(f);
  // The background has three bits in a PC attribute, because bit 7 is blink: a bright background
  // 12 is taken as 4. With PC colours 14 on 1 the result is 14 | 1 << 4 = 0x1E, or 0x9E when
  // blinking.
  int pc_bg = terminal::ansi::pc_colour(b & 7);
  return pc_fg | (pc_bg << 4) | (blink ? 0x80 : 0);
}

PtyProgram::PtyProgram(const std::string& program, const std::vector<std::string>& args,
                       const PtyOptions& options)
    : options_(options) {
  // O_NOCTTY keeps the test process from taking this terminal as its own controlling one, and
  // O_CLOEXEC keeps the descriptor out of the program.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  std::string slave_name = ptsname(master_);
  slave_ = open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open " + slave_name);
  winsize size = {};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  ioctl(slave_, TIOCSWINSZ, &size);
  // Taken before the fork, so these are the settings from before the program could touch them;
  // termios_restored() compares against them.
  tcgetattr(slave_, &before_);
  // pump() reads until the master has nothing more, and type_ahead() counts on EAGAIN when the
  // terminal takes no more; both would block without this.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  vt_ = vterm_new(options.rows, options.columns);
  vterm_set_utf8(vt_, options.utf8 ? 1 : 0);
  vterm_output_set_callback(vt_, PtyCallbacks::output, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_set_unrecognised_fallbacks(screen_, &kForeignStrings, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> extra = options.env;
  // Put in front of the test's entries, as the clock's are below, so that a test's own value for
  // the same name comes later and wins.
  if (!options.utf8) extra.insert(extra.begin(), "LANG=C");
  if (!options.faketime.empty()) {
    std::vector<std::string> clock = faketime_env(options.faketime);
    extra.insert(extra.begin(), clock.begin(), clock.end());
  }
  std::vector<std::string> env = program_env(extra);
  // These hold pointers into the strings of `argv` and `env`, so both vectors must be complete by
  // now and stay unchanged until the exec.
  std::vector<char*> cargv, cenv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (std::string& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    remove_faketime_leftovers(getpid());
    // A new session has no controlling terminal, which lets the child take this one; Ctrl-C and
    // size changes then signal the program and not the test.
    setsid();
    int tty = open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
    if (tty < 0) _exit(126);
    ioctl(tty, TIOCSCTTY, 0);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    if (tty > 2) close(tty);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    // An ignored signal stays ignored across exec, so a test run that ignores one of these would
    // otherwise pass that on to the program.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(sig, SIG_DFL);
    execvpe(cargv[0], cargv.data(), cenv.data());
    // Reached only when the exec failed. The test sees 127 from wait_exit(), or 126 when the
    // terminal or the working directory could not be set up.
    _exit(127);
  }
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    remove_faketime_leftovers(pid_);
  }
  if (vt_ != nullptr) vterm_free(vt_);
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

// The timeout covers only the wait for the first bytes; after that it takes all that is there, in
// pieces of up to 8192 bytes, until a read finds nothing.
bool PtyProgram::pump(int timeout_ms) {
  pollfd p = {master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  bool got = false;
  char buf[8192];
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) break;
    got = true;
    output_.append(buf, static_cast<size_t>(n));
    emulate(std::string_view(buf, static_cast<size_t>(n)));
  }
  if (got) vterm_screen_flush_damage(screen_);
  return got;
}

void PtyProgram::emulate(std::string_view bytes) {
  if (!options_.ignore_alternate_screen) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    return;
  }
  std::string text = held_ + std::string(bytes);
  held_.clear();
  for (std::string_view switch_ :
       {terminal::ansi::kEnterAlternateScreen, terminal::ansi::kLeaveAlternateScreen}) {
    // The search goes on from the same place, since the text behind an erased switch has moved up
    // to it.
    for (size_t at = text.find(switch_); at != std::string::npos; at = text.find(switch_, at)) {
      text.erase(at, switch_.size());
    }
  }
  // A switch cut in two by the reads: hold its start back for the next read.
  std::string_view prefix = "\x1b[?1049";
  size_t esc = text.rfind('\x1b');
  // Holds back a tail only if it is a start of the prefix. After a read ending in ESC [ ? 1 0
  // those five bytes wait in held_, and a next read beginning with 49h completes the switch, which
  // is then erased. A tail longer than the prefix never matches, because substr() stops at the
  // prefix's end.
  if (esc != std::string::npos && prefix.substr(0, text.size() - esc) == text.substr(esc)) {
    held_ = text.substr(esc);
    text.resize(esc);
  }
  vterm_input_write(vt_, text.data(), text.size());
}

void PtyProgram::resize(int columns, int rows) {
  while (pump(0)) {
  }
  options_.columns = columns;
  options_.rows = rows;
  vterm_set_size(vt_, rows, columns);
  vterm_screen_flush_damage(screen_);
  winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // Comes last, so that what the program redraws on the signal meets an emulator already at the
  // new size.
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel signals the terminal's foreground
}

void PtyProgram::write_from_outside(std::string_view bytes) {
  while (!bytes.empty()) {
    // Bytes written to the slave side come out at the master like the program's own, so they also
    // end up in output().
    ssize_t n = write(slave_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  while (pump(50)) {
  }
}

bool PtyProgram::wait_until(const std::function<bool()>& condition, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(limit(timeout_ms));
  for (;;) {
    // Checked before the deadline, so even a timeout of 0 tests the condition once. Each pump
    // below lasts at most 20 ms, because a change of terminal mode or an exit brings no output to
    // wake it.
    if (condition()) return true;
    int left = ms_left(deadline);
    if (left == 0) return false;
    // Output, or the end of the program, can make the condition true.
    if (!pump(std::min(left, 20)) && pid_ > 0) reap(WNOHANG);
  }
}

bool PtyProgram::wait_for_raw_mode(int timeout_ms) {
  raw_seen_ = wait_until(
      [&] {
        termios now;
        // The settings belong to the terminal and not to a descriptor, so our slave side shows
        // what the program has set.
        if (tcgetattr(slave_, &now) != 0) return false;
        return (now.c_lflag & (ICANON | ECHO)) == 0;
      },
      timeout_ms);
  return raw_seen_;
}

bool PtyProgram::send(std::string_view bytes) {
  if (!raw_seen_ && !wait_for_raw_mode()) return false;
  return type_ahead(bytes);
}

bool PtyProgram::type_ahead(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // Reading its output also frees a program that is stuck writing and so cannot get to its
      // input.
      pump(10);  // the program reads while we give it room
      continue;
    }
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool PtyProgram::wait_for_text(std::string_view text, int timeout_ms) {
  // Rows are joined by newlines, so a text that wraps from one row to the next is not found.
  return wait_until([&] { return screen_text().find(text) != std::string::npos; }, timeout_ms);
}

bool PtyProgram::wait_for_text_at(int column, int row, std::string_view text, int timeout_ms) {
  return wait_until(
      [&] {
        std::string line;
        for (int c = column; c <= options_.columns && line.size() < text.size(); ++c) {
          line += cell(c, row).text();
        }
        return line == text;  // cells hold 1 to 3 bytes: compare what fills `text`
      },
      timeout_ms);
}

void PtyProgram::settle(int quiet_ms, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(limit(timeout_ms));
  // Output restarts the quiet time: with 100 ms, and output at 60 and 130 ms, this returns at
  // about 230 ms.
  while (ms_left(deadline) > 0 && pump(std::min(quiet_ms, ms_left(deadline)))) {
  }
}

PtyCell PtyProgram::cell(int column, int row) const {
  PtyCell out;
  VTermScreenCell c;
  VTermPos pos = {row - 1, column - 1};
  // A position off the screen gives the default cell, a blank in default colours.
  if (!vterm_screen_get_cell(screen_, pos, &c)) return out;
  out.code_point = c.chars[0] == 0 ? ' ' : c.chars[0];
  out.fg = colour_index(c.fg);
  out.bg = colour_index(c.bg);
  out.bold = c.attrs.bold != 0;
  out.blink = c.attrs.blink != 0;
  out.reverse = c.attrs.reverse != 0;
  return out;
}

std::string PtyProgram::text_at(int column, int row, int count) const {
  std::string text;
  for (int c = column; c < column + count; ++c) text += cell(c, row).text();
  return text;
}

std::string PtyProgram::cp437_at(int column, int row, int count) const {
  std::string text;
  for (int c = column; c < column + count; ++c) {
    int b = cell(c, row).cp437();
    text.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return text;
}

std::string PtyProgram::screen_text() const {
  std::string text;
  for (int r = 1; r <= options_.rows; ++r) text += row_text(r) + "\n";
  return text;
}

int PtyProgram::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int PtyProgram::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

void PtyProgram::kill(int signal) {
  // After the reap pid_ is -1, which the system call would take as every process we may signal.
  if (pid_ > 0) ::kill(pid_, signal);
}

bool PtyProgram::interrupt(bool by_signal) {
  // Whether the program reads this byte as a key or gets SIGINT from it depends on the ISIG
  // setting it chose.
  if (!by_signal) return send("\x03");
  kill(SIGINT);
  return true;
}

bool PtyProgram::reap(int flags) {
  int status = 0;
  pid_t r = waitpid(pid_, &status, flags);
  if (r != pid_) return false;
  // An exit(3) gives 3, an end by SIGKILL 128 + 9 = 137.
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  remove_faketime_leftovers(pid_);
  // Marks the child as gone, so that no later call waits for or signals a process number the
  // system may have given away again.
  pid_ = -1;
  while (pump(0)) {  // what it wrote last is still in the terminal's buffer
  }
  return true;
}

int PtyProgram::wait_exit(int timeout_ms) {
  // pid_ is tested first because wait_until() may itself have reaped the child. Once it is reaped,
  // further calls return the stored code at once.
  if (pid_ > 0 && !wait_until([&] { return pid_ <= 0 || reap(WNOHANG); }, timeout_ms)) {
    ::kill(pid_, SIGKILL);
    reap(0);
    return -1;
  }
  return exit_code_;
}

bool PtyProgram::termios_restored() const {
  termios now;
  return tcgetattr(slave_, &now) == 0 && same_termios(before_, now);
}

// Looks at the pen, the attributes the next character would get, and not at cells already drawn.
bool PtyProgram::colours_reset() const {
  VTermState* state = vterm_obtain_state(vt_);
  VTermValue v;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&v.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&v.color)) return false;
  for (VTermAttr a : {VTERM_ATTR_BOLD, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE}) {
    vterm_state_get_penattr(state, a, &v);
    if (v.boolean) return false;
  }
  return true;
}

bool PtyProgram::terminal_restored() const {
  return termios_restored() && cursor_visible_ && colours_reset();
}

}  // namespace testing_support
