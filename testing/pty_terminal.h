// Runs a built program on a pseudo-terminal (80 x 25 unless told otherwise)
// and watches its screen through libvterm, a real terminal emulator with an
// alternate screen, the way a sysop at an xterm sees it. Tests type keys, wait for text to appear,
// read the cells (character, colours, blink), the cursor and its visibility, collect the exit code,
// and check that the program left the terminal as it found it.
//
// The program gets TERM=xterm, LANG=C.UTF-8 (code page 437 glyphs arrive as
// UTF-8), TZ=UTC, and optionally a working directory, a faked clock
// (libfaketime) and extra environment entries, which override the others.
//
//   PtyOptions o;
//   o.cwd = dir.path();
//   o.faketime = "2026-03-15 10:30:00";
//   PtyProgram p(BIN_VESKAR, {"/SETUP"}, o);
//   ASSERT_TRUE(p.wait_for_text("Setup"));          // waits up to timeout_ms
//   p.send("abc" + std::string(keys::kEnter));      // waits for raw mode first
//   ASSERT_TRUE(p.wait_for_text_at(31, 3, "abc"));
//   EXPECT_EQ(0x1E, p.cell(31, 3).pc_attribute());  // yellow on blue
//   EXPECT_EQ(0, p.wait_exit());
//   EXPECT_TRUE(p.terminal_restored());
//
// Waits end as soon as their condition holds; none of them sleeps a fixed
// time. Every wait that times out returns false (or -1), never throws.
// Columns and rows count from 1. Not thread-safe.
#ifndef TESTING_PTY_TERMINAL_H_
#define TESTING_PTY_TERMINAL_H_

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace testing_support {

// The bytes an xterm sends for the keys the forms use.
namespace keys {
inline constexpr const char* kEnter = "\r";
inline constexpr const char* kEscape = "\x1b";
inline constexpr const char* kBackspace = "\x7f";
inline constexpr const char* kUp = "\x1b[A";
inline constexpr const char* kDown = "\x1b[B";
inline constexpr const char* kRight = "\x1b[C";
inline constexpr const char* kLeft = "\x1b[D";
inline constexpr const char* kHome = "\x1b[H";
inline constexpr const char* kEnd = "\x1b[F";
inline constexpr const char* kInsert = "\x1b[2~";
inline constexpr const char* kDelete = "\x1b[3~";
inline constexpr const char* kPageUp = "\x1b[5~";
inline constexpr const char* kPageDown = "\x1b[6~";
inline constexpr const char* kCtrlLeft = "\x1b[1;5D";
inline constexpr const char* kCtrlRight = "\x1b[1;5C";
inline constexpr const char* kCtrlHome = "\x1b[1;5H";
inline constexpr const char* kCtrlEnd = "\x1b[1;5F";
inline constexpr const char* kF1 = "\x1bOP";
inline constexpr const char* kCtrlL = "\x0c";
}  // namespace keys

struct PtyOptions {
  std::string cwd;               // directory to run in; empty: the test's own
  std::string faketime;          // "2026-03-15 10:30:00", or empty for the real clock
  std::vector<std::string> env;  // extra "NAME=value" entries, overriding the defaults
  int timeout_ms = 5000;         // default limit of every wait
  int columns = 80;              // the terminal's size
  int rows = 25;
  // The emulator does not act on the alternate-screen switches (they are
  // taken out before it sees them; output() keeps them), so the last screen
  // of a form stays readable after the program ended.
  bool ignore_alternate_screen = false;
  // The terminal decodes UTF-8; false makes it an 8-bit terminal, which takes
  // the bytes 128-159 for C1 controls, and runs the program with LANG=C.
  bool utf8 = true;
};

// One screen cell as the emulator shows it.
struct PtyCell {
  uint32_t code_point = ' ';  // Unicode; an untouched cell is a blank
  int fg = -1;                // ANSI colour 0-15 (8-15 bright), -1 the default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;

  // Returns the character as UTF-8.
  std::string text() const;
  // Returns the code page 437 byte of the glyph, or -1 if it has none.
  int cp437() const;
  // Returns the PC attribute the cell shows (default colours count as
  // light grey on black; blink is bit 7).
  int pc_attribute() const;
};

class PtyProgram {
 public:
  // Starts `program` with `args` on a new pseudo-terminal. Throws
  // std::runtime_error when the terminal or the process cannot be made.
  PtyProgram(const std::string& program, const std::vector<std::string>& args,
             const PtyOptions& options = {});
  // Kills the program if it still runs.
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Types `bytes`, as one write. A lone Esc is told from the start of a
  // sequence by a short pause, so do not send Esc and a following "[" or
  // "O" in one call: wait for the Esc's effect first. The first call waits until the program has
  // put the terminal in raw mode (keys typed before would be echoed by the line discipline);
  // returns false when it never did within the timeout.
  bool send(std::string_view bytes);
  // Types `bytes` at once, without waiting for raw mode: the line discipline
  // acts on them as on keys typed ahead (echo, Ctrl-S stopping the output).
  bool type_ahead(std::string_view bytes);
  // Returns true once the terminal is in raw mode (no ICANON, no ECHO).
  bool wait_for_raw_mode(int timeout_ms = -1);

  // Waits until `text` (UTF-8) stands anywhere on the screen. For code page
  // 437 bytes pass text::cp437_to_utf8(bytes) (text/cp437.h).
  bool wait_for_text(std::string_view text, int timeout_ms = -1);
  // Waits until `text` stands on `row` from `column` on.
  bool wait_for_text_at(int column, int row, std::string_view text, int timeout_ms = -1);
  // Waits until `condition` holds, reading output meanwhile.
  bool wait_until(const std::function<bool()>& condition, int timeout_ms = -1);
  // Reads output until none has come for `quiet_ms` (or the timeout ends):
  // for the moment after keys that change no text.
  void settle(int quiet_ms = 100, int timeout_ms = -1);

  PtyCell cell(int column, int row) const;
  // Returns the characters of `count` cells from (column, row) on, as UTF-8.
  std::string text_at(int column, int row, int count) const;
  // The same as code page 437 bytes ('?' for a glyph outside it), to compare
  // with the bytes a program writes.
  std::string cp437_at(int column, int row, int count) const;
  // Returns the characters of `row`, the terminal's width of them.
  std::string row_text(int row) const { return text_at(1, row, options_.columns); }
  std::string row_cp437(int row) const { return cp437_at(1, row, options_.columns); }
  // Returns all rows as UTF-8, each ended by "\n".
  std::string screen_text() const;
  // Returns true while the program draws on the terminal's alternate screen.
  bool on_alternate_screen() const { return alternate_screen_; }
  int cursor_column() const;
  int cursor_row() const;
  bool cursor_visible() const { return cursor_visible_; }
  // 1 block, 2 underline, 3 bar (libvterm's VTERM_PROP_CURSORSHAPE values).
  int cursor_shape() const { return cursor_shape_; }

  // Changes the terminal's size, as a sysop dragging the window's corner:
  // the output so far is shown at the old size, then the emulator takes the
  // new one and the program gets SIGWINCH.
  void resize(int columns, int rows);
  // Writes `bytes` on the terminal from outside the program, as another
  // program (a message to the tty) does over its screen.
  void write_from_outside(std::string_view bytes);

  // Sends a signal to the program.
  void kill(int signal);
  // Interrupts the program as a sysop does: SIGINT when `by_signal`, else
  // Ctrl-C typed at the terminal. False when the key could not be sent.
  bool interrupt(bool by_signal);
  // Waits for the program to end and reads all its output. Returns its
  // exit code, 128 + the signal when a signal ended it, -1 on timeout (the
  // program is then killed).
  int wait_exit(int timeout_ms = -1);
  bool running() const { return pid_ > 0; }

  // After the end: returns true when the terminal settings equal those
  // before the start, the cursor is visible and the colours are reset.
  bool terminal_restored() const;
  bool termios_restored() const;
  bool colours_reset() const;
  // Every byte the program wrote, as it came.
  const std::string& output() const { return output_; }

  // What the output made the terminal do beyond its screen: the answers it
  // wrote back (to status queries such as CSI 6n), the window titles and icon
  // names it set, and the OSC and DCS strings it met and does not act on
  // itself (a clipboard write, a hyperlink), each as "OSC text" or "DCS text".
  const std::string& answers() const { return answers_; }
  const std::vector<std::string>& titles() const { return titles_; }
  const std::vector<std::string>& strings() const { return strings_; }

 private:
  friend struct PtyCallbacks;
  // Reads what output arrives within `timeout_ms`; returns true if any came.
  bool pump(int timeout_ms);
  // Gives `bytes` to the emulator, without the alternate-screen switches
  // when the options say so.
  void emulate(std::string_view bytes);
  int limit(int timeout_ms) const { return timeout_ms < 0 ? options_.timeout_ms : timeout_ms; }
  bool reap(int flags);

  PtyOptions options_;
  int master_ = -1;
  int slave_ = -1;  // kept open, so the terminal and its output outlive the program
  pid_t pid_ = -1;
  int exit_code_ = -1;
  bool raw_seen_ = false;
  termios before_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursor_visible_ = true;
  bool alternate_screen_ = false;
  std::string held_;  // the start of what may be an alternate-screen switch
  int cursor_shape_ = 1;
  std::string output_;
  std::string answers_;
  std::vector<std::string> titles_;
  std::vector<std::string> strings_;
};

}  // namespace testing_support

#endif  // TESTING_PTY_TERMINAL_H_
