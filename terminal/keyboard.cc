/*
 * Turns the bytes a terminal sends into PC keys, either a code page 437 character or an extended
 * scan code. Keyboard polls and reads the descriptor and feeds KeyDecoder, which queues finished
 * keys and holds back an unfinished escape sequence or UTF-8 character until more bytes come or
 * flush_held() gives up on it. Keyboard decides when to give up: after a short wait with no input,
 * or at the end of input. CharReader sits on top of a KeySource and hands out an extended key as
 * two bytes, 0 and then the scan code.
 */
#include "terminal/keyboard.h"

#include <errno.h>
#include <unistd.h>

#include "terminal/console.h"
#include "terminal/csi.h"
#include "terminal/terminal.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace terminal {
namespace {

constexpr size_t kMaxSequence = 32;  // longer escape sequences are dropped
constexpr int kEscapeWaitMs = 50;
constexpr uint8_t kNone = 0;

// xterm modifier parameter: 1 none, 2 Shift, 3 Alt, 5 Ctrl, ... (bits of n - 1).
bool has_ctrl(long mod) { return mod > 1 && ((mod - 1) & 4) != 0; }
bool has_alt(long mod) { return mod > 1 && ((mod - 1) & 2) != 0; }

// Cursor keys by their final letter: plain and with Ctrl.
struct CursorKey {
  char final;
  uint8_t plain;
  uint8_t ctrl;
};
constexpr CursorKey kCursorKeys[] = {
    {'A', kUp, kCtrlUp},     {'B', kDown, kCtrlDown}, {'C', kRight, kCtrlRight},
    {'D', kLeft, kCtrlLeft}, {'H', kHome, kCtrlHome}, {'F', kEnd, kCtrlEnd},
};

uint8_t cursor_scan(char final, bool ctrl) {
  for (const CursorKey& k : kCursorKeys) {
    if (k.final == final) return ctrl ? k.ctrl : k.plain;
  }
  return kNone;
}

// "CSI n ~" keys: plain and with Ctrl.
uint8_t tilde_scan(long n, bool ctrl) {
  switch (n) {
    // Terminals differ in the number they send for Home (1 or 7) and End (4 or 8), so both are
    // taken.
    case 1:
    case 7:
      return ctrl ? kCtrlHome : kHome;
    case 4:
    case 8:
      return ctrl ? kCtrlEnd : kEnd;
    case 2:
      return ctrl ? kCtrlInsert : kInsert;
    case 3:
      return ctrl ? kCtrlDelete : kDelete;
    case 5:
      return ctrl ? kCtrlPageUp : kPageUp;
    case 6:
      return ctrl ? kCtrlPageDown : kPageDown;
    default:
      break;
  }
  if (ctrl) return kNone;
  // The numbering skips 16 and 22, which is why the function keys need separate ranges: 15 is F5,
  // 17 is F6 and 20 is F6 + 3 = F9.
  if (n >= 11 && n <= 15) return static_cast<uint8_t>(kF1 + (n - 11));
  if (n >= 17 && n <= 21) return static_cast<uint8_t>(kF6 + (n - 17));
  if (n == 23) return kF11;
  if (n == 24) return kF12;
  return kNone;
}

// rxvt's "CSI n ^" (Ctrl) keys.
uint8_t caret_scan(long n) {
  switch (n) {
    case 5:
      return kCtrlPageUp;
    case 6:
      return kCtrlPageDown;
    case 7:
      return kCtrlHome;
    case 8:
      return kCtrlEnd;
    default:
      return kNone;
  }
}

uint8_t ss3_scan(char final, bool ctrl) {
  if (final >= 'P' && final <= 'S') return ctrl ? kNone : static_cast<uint8_t>(kF1 + (final - 'P'));
  if (final == 'c') return kCtrlRight;  // rxvt
  if (final == 'd') return kCtrlLeft;
  return cursor_scan(final, ctrl);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
  decode(false);
}

bool KeyDecoder::next(Key* key) {
  if (keys_.empty()) return false;
  *key = keys_.front();
  keys_.pop_front();
  return true;
}

void KeyDecoder::flush_held() { decode(true); }

void KeyDecoder::emit(Key key) { keys_.push_back(key); }

// Decodes as much of pending_ as is complete. With `final` false an unfinished tail stays for the
// next feed; with `final` true nothing may stay, so bytes that cannot be completed become keys
// themselves.
void KeyDecoder::decode(bool final) {
  size_t at = 0;
  while (at < pending_.size()) {
    std::string_view rest = std::string_view(pending_).substr(at);
    uint8_t b = static_cast<uint8_t>(rest[0]);
    if (after_cr_ && b == kLineFeed) {  // CR LF is one Enter
      after_cr_ = false;
      ++at;
      continue;
    }
    // Kept in a member because CR and LF may arrive in different reads. An LF clears it, so CR LF
    // LF gives two Enters, not one.
    after_cr_ = b == kEnter;
    size_t used = 1;
    if (b == kEscape || (b >= 0x80 && utf8_)) {
      Parse result = b == kEscape ? parse_escape(rest, &used) : parse_utf8(rest, &used);
      if (result == Parse::kIncomplete) {
        if (!final) break;
        // Only this one byte is used up, and the loop decodes the rest afresh: a held "Esc ["
        // becomes Esc and then the character "[".
        emit(char_key(b));  // given up waiting: the first byte stands for itself
        used = 1;
      }
    } else {
      // Terminals may send DEL for the Backspace key, and a bare LF counts as Enter, so callers
      // meet a single code for each.
      emit(char_key(b == kDel ? kBackspace : b == kLineFeed ? kEnter : b));
    }
    at += used;
  }
  pending_.erase(0, at);
}

KeyDecoder::Parse KeyDecoder::parse_escape(std::string_view s, size_t* used) {
  if (s.size() < 2) return Parse::kIncomplete;
  char kind = s[1];
  // Alt with a letter often arrives as Esc and the letter. It is delivered as two keys, because
  // only the Esc is used up here.
  if (kind != '[' && kind != 'O') {  // Esc on its own, then the next key
    emit(char_key(kEscape));
    *used = 1;
    return Parse::kKey;
  }
  if (kind == '[' && s.size() >= 3 && s[2] == '[') {  // Linux console F1-F5
    if (s.size() < 4) return Parse::kIncomplete;
    *used = 4;
    if (s[3] < 'A' || s[3] > 'E') return Parse::kDropped;
    emit(extended_key(static_cast<uint8_t>(kF1 + (s[3] - 'A'))));
    return Parse::kKey;
  }
  // Parameters and intermediates run up to the final byte; a control byte
  // or a long run means it was not a sequence after all.
  CsiParser parser(CsiParser::Del::kTaken, kMaxSequence - 2);
  // Starts behind the two introducer bytes, which is also why the parser's limit is 2 lower. After
  // the final byte the loop still steps once, so `end` then lies just behind the sequence.
  size_t end = 2;
  CsiParser::Step step = CsiParser::Step::kMore;
  for (; end < s.size() && step == CsiParser::Step::kMore; ++end) {
    step = parser.take(static_cast<uint8_t>(s[end]));
    // The offending byte is not used up: the bytes before it are dropped, and it is decoded next
    // as a key in its own right.
    if (step == CsiParser::Step::kBroken) {
      *used = end;
      return Parse::kDropped;
    }
  }
  if (step != CsiParser::Step::kDone) return Parse::kIncomplete;
  *used = end;
  char last = parser.final_byte();
  // Private leaders and sub-parameters mean no PC key.
  CsiParameters params = csi_parameters(parser.text());
  if (!params.plain) return Parse::kDropped;
  // The modifier is the second parameter after "Esc [", as in "Esc [ 1 ; 5 C" for Ctrl-Right, but
  // the first after "Esc O".
  long mod = params.value(kind == 'O' ? 0 : 1, 1);
  if (has_alt(mod)) return Parse::kDropped;
  bool ctrl = has_ctrl(mod);
  uint8_t scan = kNone;
  if (kind == 'O' && last == 'M') {  // keypad Enter
    emit(char_key(kEnter));
    return Parse::kKey;
  }
  if (kind == 'O') {
    scan = ss3_scan(last, ctrl);
  } else if (last == '~') {
    scan = tilde_scan(params.value(0, 1), ctrl);
  } else if (last == '^') {
    scan = caret_scan(params.value(0, 1));
  } else if (last >= 'P' && last <= 'S') {
    scan = ctrl ? kNone : static_cast<uint8_t>(kF1 + (last - 'P'));
  } else {
    scan = cursor_scan(last, ctrl);
  }
  if (scan == kNone) return Parse::kDropped;
  emit(extended_key(scan));
  return Parse::kKey;
}

KeyDecoder::Parse KeyDecoder::parse_utf8(std::string_view s, size_t* used) {
  text::Utf8Char c = text::decode_utf8(s);
  if (c.status == text::Utf8Status::kIncomplete) return Parse::kIncomplete;
  if (c.status == text::Utf8Status::kInvalid) {  // not UTF-8: the byte is a code page 437 character
    emit(char_key(static_cast<uint8_t>(s[0])));
    *used = 1;
    return Parse::kKey;
  }
  *used = c.length;
  int byte = text::cp437_from_unicode(c.code_point);
  // `*used` is already set, so a character without a code page 437 equivalent disappears whole and
  // leaves no stray bytes to be decoded as keys.
  if (byte < 0) return Parse::kDropped;
  emit(char_key(static_cast<uint8_t>(byte)));
  return Parse::kKey;
}

Keyboard::Keyboard(int fd) : fd_(fd), decoder_(text::locale_is_utf8()) {}

void Keyboard::start() {
  // Called from every read, so the terminal is switched to raw mode when keys are first wanted,
  // and tried just once even if that fails.
  if (raw_tried_) return;
  raw_tried_ = true;
  if (fd_ == STDIN_FILENO) on_terminal_ = enter_raw_mode();
  if (on_terminal_) watch_window_size();
}

Keyboard::Fill Keyboard::fill(int timeout_ms) {
  start();
  int ready = poll_input(fd_, timeout_ms);
  if (ready == 0 || (ready < 0 && errno == EINTR)) return Fill::kNothing;
  char buf[256];
  ssize_t n = ready < 0 ? -1 : ::read(fd_, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Fill::kNothing;
  if (n <= 0) {  // end of input, or a terminal that hung up (EIO)
    at_end_ = true;
    // Lets a lone Esc just before the end of input still arrive as a key.
    decoder_.flush_held();
    return Fill::kEnd;
  }
  decoder_.feed(std::string_view(buf, static_cast<size_t>(n)));
  return Fill::kData;
}

Key Keyboard::read_key() {
  Key key = next_key();
  // Checked here and not in next_key(), so a literal read can deliver Ctrl-C as character 3. From
  // a pipe it is an ordinary key in both modes.
  if (on_terminal_ && key == char_key(kCtrlC)) end_ = KeysEnd::kInterrupted;
  return ended() ? kNoKey : key;
}

Key Keyboard::read_literal_key() { return next_key(); }

Key Keyboard::next_key() {
  start();
  Key key;
  for (;;) {
    if (ended()) return kNoKey;
    // The order matters: decoded keys go out before a window change, and the end is reported once
    // the queue is empty, so keys typed before it are not lost.
    if (decoder_.next(&key)) return key;
    if (take_window_change()) return kWindowChanged;
    if (at_end_) {
      end_ = KeysEnd::kInputEnded;
      return kNoKey;
    }
    // With nothing held it can wait without limit; held bytes get kEscapeWaitMs for their
    // continuation, since a real sequence follows its Esc closely.
    if (!decoder_.holding()) {
      fill(-1);
    } else if (fill(kEscapeWaitMs) == Fill::kNothing) {
      decoder_.flush_held();  // a lone Esc, not the start of a sequence
    }
  }
}

bool Keyboard::key_ready() {
  // The end counts as ready, so a caller that polls goes on to read and learns of it there.
  if (decoder_.has_key() || decoder_.holding() || at_end_) return true;
  fill(0);
  return decoder_.has_key() || decoder_.holding() || at_end_;
}

platform::RunEnd run_end_for(KeysEnd end, std::string note) {
  // An interrupted run takes no note; `note` is used only when the input ended.
  if (end == KeysEnd::kInterrupted) return platform::RunEnd::Interrupted();
  platform::RunEnd run_end = platform::RunEnd::AtOnce("input ended while waiting for a key");
  run_end.note = std::move(note);
  return run_end;
}

// Up, for instance, gives 0 on the first call and kUp on the second, which reads no new key. After
// the keys end it also returns 0, but no scan code follows, so callers must ask the key source
// whether it has ended.
uint8_t CharReader::read_char() {
  if (pending_scan_code_ != 0) {
    uint8_t scan = pending_scan_code_;
    pending_scan_code_ = 0;
    return scan;
  }
  Key key = keys_.read_key();
  if (keys_.ended()) return 0;
  if (key.code != 0) return key.code;
  // A plain 0 would announce a scan code that never comes, so a key with neither code nor scan is
  // returned as Ctrl-C.
  if (key.scan == 0) return kCtrlC;  // Ctrl-Break
  pending_scan_code_ = key.scan;
  return 0;
}

}  // namespace terminal
