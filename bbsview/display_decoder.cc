#include "bbsview/display_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>
#include <utility>

#include "bbsview/board_colour.h"
#include "bbsview/mecca_words.h"
#include "board/avatar.h"
#include "terminal/csi.h"

namespace bbsview {
namespace {

constexpr int kEnd = ByteFeed::kEnd;
// The most characters of text given as one command.
constexpr size_t kTextRun = 4096;
// The most bytes of an AVATAR pattern the board keeps.
constexpr int kPatternLimit = 24;

// Returns `arg` as it may stand in a marker: control bytes as blanks.
std::string shown(std::string_view arg) {
  std::string s(arg);
  for (char& c : s) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return s;
}

// The text of a command's marker: its name, then its argument if any.
std::string with_argument(const std::string& name, std::string_view arg) {
  return arg.empty() ? name : name + " " + shown(arg);
}

// A line or column as a problem gives it; a file of billions of lines stops counting.
int capped(int64_t n) { return static_cast<int>(std::min<int64_t>(n, INT_MAX)); }

bool is_line_end(int c) { return c == '\r' || c == '\n' || c == 26; }

// Appends `c` to the argument `s` while it is shorter than kArgumentLimit.
void append_limited(std::string* s, size_t count, char c) {
  if (s->size() < kArgumentLimit) s->append(std::min(count, kArgumentLimit - s->size()), c);
}

class Decoder {
 public:
  Decoder(ByteSource* source, const SourceNotes* notes, DisplaySink* sink)
      : feed_(source), notes_(notes), sink_(sink) {
    if (notes_ != nullptr) next_extra_ = notes_->extra_markers.begin();
  }

  void run() {
    int ch;
    while (!stopped_ && !sink_->done() && (ch = next()) != kEnd) {
      begin_command(feed_.position() - 1);
      if (ch < 32) {
        start_bytes_.assign(1, static_cast<char>(ch));
        start_bytes_ += feed_.ahead(longest_translation() - 1);
      }
      // A pause closes the file when only line ends, or the command that
      // shows another file, follow it.
      if (pending_pause_ && !is_line_end(ch) && !(ch == 15 && feed_.peek() == 'S')) {
        end_pause(false);
      }
      show_extra_markers(start_);
      dispatch(ch);
    }
    if (!stopped_ && !sink_->done()) show_extra_markers(feed_.position());
    if (pending_pause_) end_pause(true);
  }

 private:
  int next() {
    int c = feed_.next();
    if (c == '\n') {
      ++line_;
      line_start_ = feed_.position();
    }
    return c;
  }
  int peek() { return feed_.peek(); }

  // Marks the byte at `offset`, of the current line, as the next command's first.
  void begin_command(size_t offset) {
    start_ = offset;
    start_line_ = capped(line_);
    start_column_ = capped(static_cast<int64_t>(start_ - line_start_) + 1);
    start_bytes_.clear();
  }

  // The command given next: one kept for all, so that a byte of text costs
  // no allocation.
  DisplayCommand& action(ScreenAction a, int x = 0, int y = 0) {
    next_.action = a;
    next_.x = x;
    next_.y = y;
    next_.text.clear();
    next_.sgr.clear();
    next_.command = nullptr;
    return next_;
  }
  DisplayCommand& marker(std::string_view text, bool line = false) {
    action(ScreenAction::kMarker, line ? 1 : 0).text = text;
    return next_;
  }
  void emit() { sink_->take(next_); }

  // Reads the rest of the file; returns true when it is line ends only.
  bool only_line_ends_follow() {
    bool only = true;
    for (int c; (c = next()) != kEnd;) only = only && is_line_end(c);
    return only;
  }

  void end_pause(bool closing) {
    pause_.plain = closing;
    action(ScreenAction::kNone).command = &pause_;
    emit();
    pending_pause_ = false;
  }

  void show_extra_markers(size_t upto) {
    if (notes_ == nullptr) return;
    for (; next_extra_ != notes_->extra_markers.end() && next_extra_->first <= upto;
         ++next_extra_) {
      marker(next_extra_->second);
      emit();
    }
  }

  // The name of the command that starts at start_: the MECCA word that wrote
  // it, else the word whose bytes these are, else `fallback`.
  std::string name_here(std::string_view fallback) const {
    if (notes_ != nullptr) {
      auto it = notes_->words.find(start_);
      if (it != notes_->words.end()) return it->second;
    }
    if (const MeccaWord* w = word_for_bytes(start_bytes_)) return std::string(w->name);
    return std::string(fallback);
  }

  Command command(std::string name, bool plain) const {
    return {start_, start_line_, start_column_, std::move(name), plain, ""};
  }

  // Gives the action begun as the command `name`.
  void named(std::string name, bool plain) {
    named_ = command(std::move(name), plain);
    next_.command = &named_;
    emit();
  }
  // Gives the command `name`, which changes nothing on the screen.
  void note(std::string name, bool plain) {
    action(ScreenAction::kNone);
    named(std::move(name), plain);
  }

  void note_with_marker(const std::string& name, std::string_view arg = "") {
    std::string text = with_argument(name, arg);
    marker(text);
    named(std::move(text), false);
  }

  // Reads a word the way the board reads a file name after a command: up to
  // a blank or control byte (eaten, and the LF after a CR), repeats expanded.
  // `line_ends`, when given, tells whether the word ended at the end or in
  // line ends only (no repeat in it).
  std::string to_blank(bool* line_ends = nullptr) {
    std::string s;
    bool clean = true;
    int c;
    while ((c = next()) != kEnd && (c > ' ' || c == 25)) {
      if (c == 25) {
        clean = false;
        int repeated = next();
        int count = next();
        if (repeated == kEnd || count == kEnd) break;
        append_limited(&s, static_cast<size_t>(count), static_cast<char>(repeated));
        if (repeated <= ' ') break;
      } else {
        append_limited(&s, 1, static_cast<char>(c));
      }
    }
    clean = clean && (c == kEnd || is_line_end(c));
    if (c == '\r') {
      int after = next();
      clean = clean && (after == kEnd || is_line_end(after));
    }
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
    if (line_ends != nullptr) *line_ends = clean;
    return s;
  }

  // Reads the rest of the line, its LF eaten; trailing blanks dropped.
  std::string to_line_end() {
    std::string s;
    int c;
    while ((c = next()) != kEnd && c != '\n') append_limited(&s, 1, static_cast<char>(c));
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
    return s;
  }

  // The name of a control byte that only turns a check of the board's on or
  // off, or nullptr: such a byte is a plain command and nothing more.
  static const char* switch_name(int ch) {
    static constexpr struct {
      int ch;
      const char* name;
    } kSwitches[] = {
        {2, "Ctrl-C checks off"},
        {3, "Ctrl-C checks on"},
        {5, "More? prompts on"},
        {11, "More? prompts off"},
    };
    for (const auto& s : kSwitches) {
      if (s.ch == ch) return s.name;
    }
    return nullptr;
  }

  std::string one_byte() {
    int c = next();
    return c == kEnd ? "" : std::string(1, static_cast<char>(c));
  }

  void dispatch(int ch) {
    if (const char* name = switch_name(ch)) {
      note(name_here(name), true);
      return;
    }
    switch (ch) {
      case 1:
        enter_pause();
        break;
      case 4:
        note_with_marker(name_here("More? prompt"));
        break;
      case 6:
        data_code();
        break;
      case 7:
        note(name_here("bell"), false);
        break;
      case 8:
        action(ScreenAction::kMoveBy, -1, 0);
        named(name_here("backspace"), false);
        break;
      case 9:
        action(ScreenAction::kTab);
        emit();
        break;
      case 10:
        if (skip_lf_) {
          skip_lf_ = false;
        } else {
          action(ScreenAction::kNewLine);
          emit();
        }
        break;
      case 12:
        skip_lf_ = false;
        colour_.clear_screen();
        action(ScreenAction::kClearScreen);
        named(name_here("clear screen"), true);
        break;
      case 13:
      case 26:
        break;
      case 15:
        questionnaire();
        break;
      case 16:
        privilege_test();
        break;
      case 22:
        avatar();
        break;
      case 23:
        board_command();
        break;
      case 25:
        repeat();
        break;
      case 27:
        ansi();
        break;
      default:
        if (ch < 32) {
          action(ScreenAction::kText).text.assign(1, static_cast<char>(ch));
          named("control byte " + std::to_string(ch), false);
        } else {
          text_run(ch);
        }
    }
  }

  // Gives `first` and the plain characters after it as one run of text, up
  // to a control byte, a marker of the notes or kTextRun bytes.
  void text_run(int first) {
    std::string& run = action(ScreenAction::kText).text;
    run.push_back(static_cast<char>(first));
    while (run.size() < kTextRun && peek() >= 32 && !extra_marker_at(feed_.position())) {
      run.push_back(static_cast<char>(next()));
    }
    emit();
  }

  bool extra_marker_at(size_t offset) const {
    return notes_ != nullptr && next_extra_ != notes_->extra_markers.end() &&
           next_extra_->first <= offset;
  }

  // Whether the pause is plain is told once the next byte but a line end
  // is met: the closing pause of a list is.
  void enter_pause() {
    if (pending_pause_) end_pause(false);
    marker("press Enter", true);
    emit();
    pause_ = command(name_here("press Enter"), false);
    pending_pause_ = true;
    skip_lf_ = true;
  }

  void data_code() {
    int code = next();
    note_with_marker(name_here("data code " + std::to_string(code)));
  }

  void questionnaire() {
    int letter = next();
    std::string arg;
    bool name_then_line_ends = false;
    switch (letter) {
      case 'M':
      case 'N':
      case 'O':
      case 'o':
      case 'D':
      case 'F':
      case 'R':
      case 'S':
      case 'V':
        arg = to_blank(&name_then_line_ends);
        break;
      case 'C':
        arg = to_line_end();
        break;
      case 'U':
        arg = one_byte();
        break;
      default:
        break;
    }
    std::string name = name_here("command " + std::string(1, static_cast<char>(letter)));
    std::string text = with_argument(name, arg);
    marker(text);
    emit();
    Command shown_here = command(std::move(text), false);
    // Showing another file at the very end is how a list hands over to the
    // next, after its closing pause.
    if (letter == 'S') {
      shown_here.plain = only_line_ends_follow();
      if (pending_pause_) end_pause(name_then_line_ends && shown_here.plain);
    }
    named_ = std::move(shown_here);
    action(ScreenAction::kNone).command = &named_;
    emit();
    // Another file is shown, or this one ends: the board shows nothing more of it.
    if (letter == 'S' || letter == 'Q') stopped_ = true;
    // What follows is for RIP or plain-text callers only, up to the section's end.
    if (letter == 'G') skip_section('I');
    if (letter == '^') skip_section('e');
  }

  void skip_section(int until) {
    int c;
    while ((c = next()) != kEnd) {
      if (c == 15 && peek() == until) {
        next();
        return;
      }
    }
  }

  void privilege_test() {
    int letter = next();
    std::string arg(1, static_cast<char>(letter));
    if (letter == 'a' || letter == 'f') {
      arg += " " + to_blank();
    } else if (letter == 'L' || letter == 'B' || letter == 'Q' || letter == 'X' || letter == 'F') {
      arg += one_byte();
    }
    note_with_marker(name_here("privilege test"), arg);
  }

  void board_command() {
    int code = next();
    std::string arg;
    switch (code) {
      case 0x02:
      case 0x06:
      case 0x0e:
      case 'I':
      case 'j':
      case 'l':
      case 'p':
      case 'T':
      case 'y':
      case 'c':
      case 'H':
      case 's':
      case 'N':
        arg = one_byte();
        break;
      case 'g':
        arg = one_byte() + one_byte();
        break;
      case 't':
        arg = one_byte() + one_byte() + one_byte();
        break;
      case 'r':
        arg = one_byte() + one_byte() + to_line_end();
        break;
      case 'k':
        arg = one_byte() + to_blank();
        break;
      case 'X':
        arg = one_byte() + to_line_end();
        break;
      case 0x0d:
        arg = one_byte();
        if (!arg.empty() && std::string_view("ainB").find(arg[0]) != std::string_view::npos) {
          arg += one_byte();
        }
        break;
      case 'b':
      case 'B':
      case 'D':
      case 'e':
      case 'f':
      case 'i':
      case 'J':
      case 'M':
      case 'R':
      case 'U':
      case 'u':
      case 'Y':
      case 'Z':
      case 'z':
      case 'L':
        arg = to_blank();
        break;
      case 'A':
      case 'n':
      case 'P':
      case 'V':
      case 'v':
      case 'W':
        arg = to_line_end();
        break;
      default:
        break;
    }
    std::string fallback = "board command " + std::to_string(code);
    note_with_marker(name_here(fallback), arg);
    if (code == 'E') stopped_ = true;  // the board leaves the file at once
  }

  // An AVATAR command. After some of them the board's display stays in its
  // AVATAR state: the byte that follows is read as the next command's.
  void avatar() {
    bool kept = false;
    for (int c = next(); c != kEnd; c = next()) {
      if (!avatar_command(c, kept)) return;
      kept = true;
      begin_command(feed_.position());
      start_bytes_ = "\x16" + std::string(feed_.ahead(longest_translation() - 1));
    }
  }

  // Carries out AVATAR command `c`; returns true when the board stays in its
  // AVATAR state after it.
  bool avatar_command(int c, bool kept) {
    action(ScreenAction::kNone);
    switch (c) {
      case 1: {
        int a = next();
        if (a == board::kAvatarEscape) a = next() & 0x7f;
        if (a == kEnd) return false;
        colour(static_cast<uint8_t>(a), "colour", true);
        return false;
      }
      case 2:
        colour(static_cast<uint8_t>(colour_.believed() | 0x80), "blink", false);
        return false;
      case 3:
        action(ScreenAction::kMoveBy, 0, -1);
        break;
      case 4:
        action(ScreenAction::kMoveBy, 0, 1);
        break;
      case 5:
        action(ScreenAction::kMoveBy, -1, 0);
        break;
      case 6:
        action(ScreenAction::kMoveBy, 1, 0);
        break;
      case 7:
        action(ScreenAction::kClearToEndOfLine);
        break;
      case 8: {
        int row = next();
        int column = next();
        if (column == kEnd) return false;
        action(ScreenAction::kMoveTo, column, row);
        break;
      }
      case 9:
      case 14:
        kept_state(name_here("AVATAR command " + std::to_string(c)), "", c);
        return true;
      case 10:
      case 11:
        kept_state(name_here("AVATAR scroll area"), "AVATAR scroll area", c);
        return true;
      case 12:
      case 13:
        area(c);
        return false;
      case 15:
        action(ScreenAction::kClearBelow);
        named(name_here("AVATAR clear to end of screen"), false);
        return false;
      case 25:
        repeat_pattern();
        return false;
      default:
        // Any other byte is dropped: named when it stands as a command.
        if (kept) return false;
        break;
    }
    named(name_here("AVATAR command " + std::to_string(c)), false);
    return false;
  }

  // The board's colour command for `wanted`: it sends only the change from
  // the colour it believes set, which an ANSI colour may have made untrue.
  // `named_colour`: the file names the colour, so another one is a surprise.
  void colour(uint8_t wanted, const std::string& fallback, bool named_colour) {
    uint8_t shown_colour = colour_.set(wanted);
    action(ScreenAction::kSetAttribute, shown_colour);
    named_ = command(name_here(fallback), true);
    if (shown_colour != wanted && named_colour) {
      named_.instead = "the caller sees colour " + std::to_string(shown_colour) + ", not " +
                       std::to_string(wanted) +
                       ": the board sends only the change from the colour it believes set, "
                       "and an ANSI colour changed the terminal's";
    }
    next_.command = &named_;
    emit();
  }

  // A command after which the board stays in its AVATAR state (insert
  // mode, delete a character, scroll an area): what follows is read as the
  // next AVATAR command, or dropped when it is none.
  void kept_state(std::string name, std::string_view shown_marker, int c) {
    if (!shown_marker.empty()) {
      marker(shown_marker);
      emit();
    }
    named_ = command(std::move(name), false);
    std::string_view ahead = feed_.ahead(2);
    std::string what = "the byte after AVATAR command " + std::to_string(c);
    if (ahead.empty()) {
      what.clear();
    } else if (int b = static_cast<unsigned char>(ahead[0]); b == 1 && ahead.size() > 1) {
      what += " makes a colour change to " + std::to_string(static_cast<unsigned char>(ahead[1]));
    } else if (b == 25) {
      what += " starts a repeated pattern";
    } else if (is_avatar_command(b)) {
      what += " is read as AVATAR command " + std::to_string(b);
    } else {
      what += " is swallowed: the caller never sees " + shown(std::string(1, ahead[0]));
    }
    if (!what.empty()) named_.instead = "the board stays in its AVATAR state: " + what;
    action(ScreenAction::kNone).command = &named_;
    emit();
  }

  static bool is_avatar_command(int c) { return (c >= 1 && c <= 15) || c == 25; }

  // Clears (12) or fills (13) an area: shown as a marker, and the area's
  // colour is the current one after it.
  void area(int c) {
    int a = next();
    skip(c == 12 ? 2 : 3);
    if (a == kEnd) return;
    std::string name = name_here(c == 12 ? "AVATAR clear area" : "AVATAR fill area");
    marker(name);
    emit();
    colour_.set_whole(static_cast<uint8_t>(a));
    action(ScreenAction::kSetAttribute, a);
    named(std::move(name), false);
  }

  void skip(int n) {
    while (n-- > 0) next();
  }

  // A repeat cut off by the end of the file shows its character once.
  void repeat() {
    int ch = next();
    if (ch == kEnd) return;
    int count = next();
    action(ScreenAction::kRepeat, count == kEnd ? 1 : count).text.assign(1, static_cast<char>(ch));
    named(name_here("repeat"), true);
  }

  // The board keeps 24 bytes of a pattern: of a longer one it takes the 25th
  // byte as the count and sends the rest, the real count too, as it is.
  void repeat_pattern() {
    int length = next();
    if (length == kEnd) return;
    std::string pattern;
    const int kept = std::min(length, kPatternLimit);
    for (int i = 0; i < kept && peek() != kEnd; ++i) pattern += static_cast<char>(next());
    int count = next();
    if (count == kEnd) return;
    action(ScreenAction::kRepeat, count).text = pattern;
    named_ = command(name_here("repeat"), true);
    if (length > kPatternLimit) {
      std::string rest;
      for (int i = kPatternLimit + 1; i < length && peek() != kEnd; ++i) {
        rest += static_cast<char>(next());
      }
      int real_count = next();
      if (real_count != kEnd) rest += static_cast<char>(real_count);
      named_.instead = "a pattern of " + std::to_string(length) + " bytes: the board keeps " +
                       std::to_string(kPatternLimit) + " and shows them " + std::to_string(count) +
                       " times (its 25th byte), then the rest and the count as they are";
      next_.command = &named_;
      emit();
      action(ScreenAction::kRepeat, 1).text = rest;
      emit();
      return;
    }
    next_.command = &named_;
    emit();
  }

  // An ANSI sequence, which the board passes on to an ANSI caller's terminal.
  void ansi() {
    if (peek() != '[') {
      note_with_marker("ESC");
      return;
    }
    next();
    terminal::CsiParser parser(terminal::CsiParser::Del::kBreaks);
    terminal::CsiParser::Step step = terminal::CsiParser::Step::kMore;
    while (step == terminal::CsiParser::Step::kMore && peek() != kEnd) {
      step = parser.take(static_cast<uint8_t>(peek()));
      if (step != terminal::CsiParser::Step::kBroken) next();
    }
    const std::string& params = parser.text();
    if (step != terminal::CsiParser::Step::kDone) {
      note_with_marker("ESC [" + params);
      return;
    }
    char final = parser.final_byte();
    terminal::CsiParameters n = terminal::csi_parameters(params);
    auto arg = [&](size_t i, int otherwise) {
      int v = n.value(i, 0);
      return v > 0 ? v : otherwise;
    };
    // A private sequence (with ? or >) is none of those below.
    switch (n.plain ? final : '\0') {
      case 'm':
        action(ScreenAction::kSgr);
        for (size_t i = 0; i < n.values.size(); ++i) {
          next_.sgr.push_back(n.value(i, 0));
          colour_.sgr(next_.sgr.back());
        }
        named("ANSI colour", true);
        return;
      case 'A':
        action(ScreenAction::kMoveBy, 0, -arg(0, 1));
        break;
      case 'B':
        action(ScreenAction::kMoveBy, 0, arg(0, 1));
        break;
      case 'C':
        action(ScreenAction::kMoveBy, arg(0, 1), 0);
        break;
      case 'D':
        action(ScreenAction::kMoveBy, -arg(0, 1), 0);
        break;
      case 'H':
      case 'f':
        action(ScreenAction::kMoveTo, arg(1, 1), arg(0, 1));
        break;
      case 'J':
      case 'K': {
        // Of the clears the screen shows the whole screen's (2J) and to the line's end (K).
        bool whole_screen = final == 'J';
        if (arg(0, 0) != (whole_screen ? 2 : 0)) {
          note_with_marker("ESC [" + params + std::string(1, final));
          return;
        }
        action(whole_screen ? ScreenAction::kClearKeepingAttribute
                            : ScreenAction::kClearToEndOfLine);
        // The whole screen's clear is judged as byte 12 is.
        if (whole_screen) {
          named("clear screen", true);
          return;
        }
        break;
      }
      case 's':
        action(ScreenAction::kSaveCursor);
        break;
      case 'u':
        action(ScreenAction::kRestoreCursor);
        break;
      default:
        note_with_marker("ESC [" + params + std::string(1, final));
        return;
    }
    named("ANSI cursor command", false);
  }

  ByteFeed feed_;
  const SourceNotes* notes_;
  DisplaySink* sink_;
  std::multimap<size_t, std::string>::const_iterator next_extra_;
  size_t start_ = 0;         // the offset of the command's first byte
  std::string start_bytes_;  // the bytes from there, as far as a word writes
  int64_t line_ = 1;         // of the next byte
  size_t line_start_ = 0;    // the offset where the line of the next byte starts
  int start_line_ = 1;
  int start_column_ = 1;
  bool skip_lf_ = false;
  bool stopped_ = false;
  bool pending_pause_ = false;  // pause_ waits to be told closing or not
  Command pause_;
  DisplayCommand next_;
  Command named_;  // the command of the board that next_ gives
  BoardColour colour_;
};

}  // namespace

void decode_display_file(ByteSource* source, const SourceNotes* notes, DisplaySink* sink) {
  Decoder(source, notes, sink).run();
}

}  // namespace bbsview
