// The PC keyboard on a Linux terminal or pipe. Keys arrive as the BIOS gave
// them: a character code, or character code 0 and a PC scan code for the
// extended keys (function and cursor keys). The bytes of standard input are
// decoded the same way whether it is a terminal (read raw) or a pipe, so a
// script can drive every form. Not thread-safe.
#ifndef TERMINAL_KEYBOARD_H_
#define TERMINAL_KEYBOARD_H_

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/run_end.h"

namespace terminal {

struct Key {
  uint8_t code = 0;  // character code; 0 for an extended key
  uint8_t scan = 0;  // PC scan code of an extended key, else 0

  bool extended() const { return code == 0; }
  bool operator==(const Key&) const = default;
};

// Character codes of the keys that have one.
constexpr uint8_t kCtrlC = 3;  // also what the PC gave for Ctrl-Break
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kDel = 127;  // the PC's Ctrl-Backspace; terminals send it for Backspace

// PC scan codes of the extended keys.
// clang-format off
enum ScanCode : uint8_t {
  kF1 = 59, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,  // 59-68
  kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
  kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83,
  kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPageDown = 118,
  kCtrlHome = 119, kCtrlPageUp = 132, kF11 = 133, kF12 = 134,
  kCtrlUp = 141, kCtrlDown = 145, kCtrlInsert = 146, kCtrlDelete = 147,
};
// clang-format on

constexpr Key char_key(uint8_t code) { return Key{code, 0}; }
constexpr Key extended_key(uint8_t scan) { return Key{0, scan}; }

// Turns the bytes a terminal sends into PC keys: xterm/vt CSI and SS3
// sequences (";5" is Ctrl), the Linux console's F1-F5, rxvt's Ctrl keys;
// 127 and 8 are Backspace, CR, LF and CR LF are one Enter. With `utf8`,
// UTF-8 characters become their code page 437 codes (dropped when they have
// none); bytes that are not UTF-8 by decode_utf8 (utf8.h), overlong forms
// included, pass one by one as they are. Sequences that mean no PC key are
// dropped whole.
class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  void feed(std::string_view bytes);
  // Returns true and sets `key` when a whole key has arrived.
  bool next(Key* key);
  bool has_key() const { return !keys_.empty(); }
  // Returns true while held bytes may still become part of a longer key
  // (a lone Esc, half a sequence): wait a little for more, then call
  // `flush_held`.
  bool holding() const { return !pending_.empty() && keys_.empty(); }
  // Gives up waiting: held bytes are taken for what they are on their own
  // (Esc, then the characters after it).
  void flush_held();

 private:
  enum class Parse { kKey, kIncomplete, kDropped };
  void decode(bool final);
  // Each looks at the bytes `s` from an Esc or a UTF-8 lead byte on, emits
  // the key it finds and sets `used` to the bytes it took.
  Parse parse_escape(std::string_view s, size_t* used);
  Parse parse_utf8(std::string_view s, size_t* used);
  void emit(Key key);

  bool utf8_;
  bool after_cr_ = false;
  std::string pending_;
  std::deque<Key> keys_;
};

// Why no more keys come: the input ended while a key was awaited, or Ctrl-C
// was typed at a terminal (read raw, a form gets the key, not SIGINT).
enum class KeysEnd : uint8_t { kNone, kInputEnded, kInterrupted };

// How the run ends for `end` (not kNone): the terminal restored first, then
// "PROGRAM: input ended while waiting for a key" (and `note`, if any, as a
// line of its own) and exit code 1; or, for Ctrl-C, as SIGINT ends it.
platform::RunEnd run_end_for(KeysEnd end, std::string note = "");

// What read_key gives once the keys have ended: an extended key no form acts
// on. A reader that sees end() set stops waiting and returns, and so does
// every caller up to the program's run(), which ends the run (run_end_for).
constexpr Key kNoKey = Key{0, 0xFF};

// What read_key gives when the window of the terminal changed its size: an
// extended key that a full-screen form takes as "draw yourself again"
// (form_keys.h); other readers ignore it as they ignore unknown keys.
constexpr Key kWindowChanged = Key{0, 0xFE};

// Where keys come from. Tests give a fixed list; the programs use Keyboard.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for the next key; kNoKey once end() is set.
  virtual Key read_key() = 0;
  // Waits for the next key and takes it as it is, Ctrl-C too (the field
  // editor's Ctrl-P, which enters the next key as a character).
  virtual Key read_literal_key() { return read_key(); }
  // Returns true when read_key would not wait (for long): a key, the start
  // of one or the end of input is there.
  virtual bool key_ready() = 0;
  // Why the keys have ended; kNone while more may come.
  virtual KeysEnd end() const { return KeysEnd::kNone; }
  bool ended() const { return end() != KeysEnd::kNone; }
};

// Keys from a file descriptor (standard input by default). On a terminal it
// goes into raw mode at the first read, and Ctrl-C typed there ends the keys
// (KeysEnd::kInterrupted), for the run to end as SIGINT ends it: nothing is
// saved, the terminal is restored; from a pipe the byte 3 is a key like any
// other. A lone Esc is told from the start of a sequence by a wait of 50 ms.
// When the input ends while a key is awaited, the keys end with
// KeysEnd::kInputEnded. On a terminal a change of the window's size comes
// as the key kWindowChanged.
class Keyboard : public KeySource {
 public:
  explicit Keyboard(int fd = 0);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // Enters raw mode now rather than at the first read: call it before
  // drawing a form, so keys typed meanwhile are not echoed onto it.
  void start();

  Key read_key() override;
  Key read_literal_key() override;
  bool key_ready() override;
  KeysEnd end() const override { return end_; }

 private:
  enum class Fill { kData, kNothing, kEnd };
  // Reads what is there, waiting at most `timeout_ms` (-1: forever).
  Fill fill(int timeout_ms);
  Key next_key();

  int fd_;
  bool raw_tried_ = false;
  bool on_terminal_ = false;  // read raw from a terminal: Ctrl-C is the way out
  bool at_end_ = false;
  KeysEnd end_ = KeysEnd::kNone;
  KeyDecoder decoder_;
};

// Gives keys one character at a time, the way the BIOS-era programs read
// them: an extended key as 0 and then, on the next call, its scan code.
class CharReader {
 public:
  explicit CharReader(KeySource& keys) : keys_(keys) {}
  // Returns the next character; 0 once the keys have ended (see ended()).
  uint8_t read_char();
  bool ended() const { return keys_.ended(); }

 private:
  KeySource& keys_;
  uint8_t pending_scan_code_ = 0;
};

}  // namespace terminal

#endif  // TERMINAL_KEYBOARD_H_
