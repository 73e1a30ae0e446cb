#include "bbsview/display_reader.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "bbsview/mecca_words.h"
#include "platform/ansi.h"

namespace bbsview {
namespace {

constexpr int kEnd = ByteFeed::kEnd;
constexpr uint8_t kDle = 16;

// Returns `arg` as it may stand in a marker: control bytes as blanks.
std::string shown(std::string_view arg) {
  std::string s(arg);
  for (char& c : s) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return s;
}

// A line or column as a problem gives it; a file of billions of lines stops counting.
int capped(int64_t n) { return static_cast<int>(std::min<int64_t>(n, INT_MAX)); }

bool is_line_end(int c) { return c == '\r' || c == '\n' || c == 26; }

// Appends `c` to the argument `s` while it is shorter than kArgumentLimit.
void append_limited(std::string* s, size_t count, char c) {
  if (s->size() < kArgumentLimit) s->append(std::min(count, kArgumentLimit - s->size()), c);
}

class Reader {
 public:
  Reader(ByteSource* source, ScreenGrid* grid, const SourceNotes* notes,
         const CommandSink& commands)
      : feed_(source), grid_(grid), notes_(notes), commands_(commands) {
    if (notes_ != nullptr) next_extra_ = notes_->extra_markers.begin();
  }

  void run() {
    int ch;
    while (!stopped_ && !grid_->done() && (ch = next()) != kEnd) {
      start_ = feed_.position() - 1;
      start_line_ = capped(line_);
      start_column_ = capped(static_cast<int64_t>(start_ - line_start_) + 1);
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
    if (!stopped_ && !grid_->done()) show_extra_markers(feed_.position());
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

  // Reads the rest of the file; returns true when it is line ends only.
  bool only_line_ends_follow() {
    bool only = true;
    for (int c; (c = next()) != kEnd;) only = only && is_line_end(c);
    return only;
  }

  void end_pause(bool closing) {
    pause_.plain = closing;
    commands_(pause_);
    pending_pause_ = false;
  }

  void show_extra_markers(size_t upto) {
    if (notes_ == nullptr) return;
    for (; next_extra_ != notes_->extra_markers.end() && next_extra_->first <= upto;
         ++next_extra_) {
      grid_->marker(marker_text(next_extra_->second));
    }
  }

  static std::string marker_text(std::string_view name) {
    return "\xAE" + std::string(name) + "\xAF";  // the guillemets of code page 437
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
    return {start_, start_line_, start_column_, std::move(name), plain};
  }
  void note(std::string name, bool plain) { commands_(command(std::move(name), plain)); }

  void note_with_marker(std::string name, std::string_view arg = "", bool line = false) {
    std::string text = arg.empty() ? name : name + " " + shown(arg);
    grid_->marker(marker_text(text), line);
    note(std::move(text), false);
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

  std::string one_byte() {
    int c = next();
    return c == kEnd ? "" : std::string(1, static_cast<char>(c));
  }

  // A byte that reaches the caller's terminal as it is (in a repeat).
  void terminal_byte(int c) {
    switch (c) {
      case 7:
        break;
      case 8:
        grid_->move_by(-1, 0);
        break;
      case 10:
        grid_->line_feed();
        break;
      case 13:
        grid_->carriage_return();
        break;
      default:
        grid_->put(static_cast<uint8_t>(c));
    }
  }

  void dispatch(int ch) {
    switch (ch) {
      case 1:
        enter_pause();
        break;
      case 2:
        note(name_here("Ctrl-C checks off"), true);
        break;
      case 3:
        note(name_here("Ctrl-C checks on"), true);
        break;
      case 4:
        note_with_marker(name_here("More? prompt"));
        break;
      case 5:
        note(name_here("More? prompts on"), true);
        break;
      case 11:
        note(name_here("More? prompts off"), true);
        break;
      case 6:
        data_code();
        break;
      case 7:
        note(name_here("bell"), false);
        break;
      case 8:
        grid_->move_by(-1, 0);
        note(name_here("backspace"), false);
        break;
      case 9:
        for (int n = 9 - grid_->column() % 8; n > 0; --n) grid_->put(' ');
        break;
      case 10:
        if (skip_lf_) {
          skip_lf_ = false;
        } else {
          grid_->new_line();
        }
        break;
      case 12:
        skip_lf_ = false;
        grid_->clear();
        note(name_here("clear screen"), true);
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
        grid_->put(static_cast<uint8_t>(ch));
        if (ch < 32) note("control byte " + std::to_string(ch), false);
    }
  }

  // Whether the pause is plain is told once the next byte but a line end
  // is met: the closing pause of a list is.
  void enter_pause() {
    if (pending_pause_) end_pause(false);
    grid_->marker(marker_text("press Enter"), true);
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
    std::string text = arg.empty() ? name : name + " " + shown(arg);
    grid_->marker(marker_text(text));
    Command shown_here = command(std::move(text), false);
    // Showing another file at the very end is how a list hands over to the
    // next, after its closing pause.
    if (letter == 'S') {
      shown_here.plain = only_line_ends_follow();
      if (pending_pause_) end_pause(name_then_line_ends && shown_here.plain);
    }
    commands_(shown_here);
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

  void avatar() {
    int c = next();
    switch (c) {
      case 1: {
        int a = next();
        if (a == kDle) a = next() & 0x7f;
        if (a == kEnd) return;
        grid_->set_attribute(static_cast<uint8_t>(a));
        note(name_here("colour"), true);
        return;
      }
      case 2:
        grid_->set_attribute(static_cast<uint8_t>(grid_->attribute() | 0x80));
        note(name_here("blink"), true);
        return;
      case 3:
        grid_->move_by(0, -1);
        break;
      case 4:
        grid_->move_by(0, 1);
        break;
      case 5:
        grid_->move_by(-1, 0);
        break;
      case 6:
        grid_->move_by(1, 0);
        break;
      case 7:
        grid_->clear_to_end_of_line();
        break;
      case 8: {
        int row = next();
        int column = next();
        if (column == kEnd) return;
        grid_->move_to(column, row);
        break;
      }
      case 10:
      case 11:
        skip(5);
        note_with_marker(name_here("AVATAR scroll area"));
        return;
      case 12:
        skip(3);
        note_with_marker(name_here("AVATAR clear area"));
        return;
      case 13:
        skip(4);
        note_with_marker(name_here("AVATAR fill area"));
        return;
      case 25:
        repeat_pattern();
        return;
      default:
        break;
    }
    note(name_here("AVATAR command " + std::to_string(c)), false);
  }

  void skip(int n) {
    while (n-- > 0) next();
  }

  void repeat() {
    int ch = next();
    int count = next();
    if (count == kEnd) return;
    for (int i = 0; i < count; ++i) terminal_byte(ch);
    note(name_here("repeat"), true);
  }

  void repeat_pattern() {
    int length = next();
    if (length == kEnd) return;
    std::string pattern;
    for (int i = 0; i < length && peek() != kEnd; ++i) pattern += static_cast<char>(next());
    int count = next();
    if (count == kEnd) return;
    for (int i = 0; i < count; ++i) {
      for (char p : pattern) terminal_byte(static_cast<unsigned char>(p));
    }
    note(name_here("repeat"), true);
  }

  // An ANSI sequence, which the board passes on to an ANSI caller's terminal.
  void ansi() {
    if (peek() != '[') {
      note_with_marker("ESC");
      return;
    }
    next();
    std::string params;
    while (peek() != kEnd && peek() >= 0x20 && peek() <= 0x3f) params += static_cast<char>(next());
    if (peek() == kEnd || peek() < 0x40 || peek() > 0x7e) {
      note_with_marker("ESC [" + params);
      return;
    }
    char final = static_cast<char>(next());
    std::vector<int> n = numbers(params);
    auto arg = [&](size_t i, int otherwise) { return i < n.size() && n[i] > 0 ? n[i] : otherwise; };
    bool plain_numbers = params.find_first_not_of("0123456789;") == std::string::npos;
    // A private sequence (with ? or >) is none of those below.
    switch (plain_numbers ? final : '\0') {
      case 'm':
        for (int p : n.empty() ? std::vector<int>{0} : n) sgr(p);
        note("ANSI colour", true);
        return;
      case 'A':
        grid_->move_by(0, -arg(0, 1));
        break;
      case 'B':
        grid_->move_by(0, arg(0, 1));
        break;
      case 'C':
        grid_->move_by(arg(0, 1), 0);
        break;
      case 'D':
        grid_->move_by(-arg(0, 1), 0);
        break;
      case 'H':
      case 'f':
        grid_->move_to(arg(1, 1), arg(0, 1));
        break;
      case 'J':
        if (arg(0, 0) != 2) {
          note_with_marker("ESC [" + params + "J");
          return;
        }
        {
          uint8_t kept = grid_->attribute();
          grid_->clear();
          grid_->set_attribute(kept);
        }
        break;
      case 'K':
        if (arg(0, 0) != 0) {
          note_with_marker("ESC [" + params + "K");
          return;
        }
        grid_->clear_to_end_of_line();
        break;
      case 's':
        saved_column_ = grid_->column();
        saved_row_ = grid_->row();
        break;
      case 'u':
        grid_->move_to(saved_column_, saved_row_);
        break;
      default:
        note_with_marker("ESC [" + params + std::string(1, final));
        return;
    }
    note("ANSI cursor command", false);
  }

  static std::vector<int> numbers(const std::string& params) {
    std::vector<int> n;
    int value = 0;
    bool any = false;
    for (char c : params) {
      if (c == ';') {
        n.push_back(any ? value : 0);
        value = 0;
        any = false;
      } else if (c >= '0' && c <= '9') {
        value = std::min(value * 10 + (c - '0'), 9999);
        any = true;
      }
    }
    if (any || !params.empty()) n.push_back(any ? value : 0);
    return n;
  }

  // One SGR parameter, applied to the PC attribute as an ANSI terminal shows it.
  void sgr(int p) {
    uint8_t a = grid_->attribute();
    auto pc = [](int ansi) { return static_cast<uint8_t>(platform::ansi::ansi_colour(ansi)); };
    if (p == 0) {
      a = kDefaultAttribute;
    } else if (p == 1) {
      a |= 0x08;
    } else if (p == 2 || p == 22) {
      a &= static_cast<uint8_t>(~0x08);
    } else if (p == 5 || p == 6) {
      a |= 0x80;
    } else if (p == 25) {
      a &= 0x7f;
    } else if (p == 7) {
      a = static_cast<uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a >> 4) & 0x07));
    } else if (p >= 30 && p <= 37) {
      a = static_cast<uint8_t>((a & 0xf8) | pc(p - 30));
    } else if (p == 39) {
      a = static_cast<uint8_t>((a & 0xf8) | 0x07);
    } else if (p >= 40 && p <= 47) {
      a = static_cast<uint8_t>((a & 0x8f) | (pc(p - 40) << 4));
    } else if (p == 49) {
      a &= 0x8f;
    } else if (p >= 90 && p <= 97) {
      a = static_cast<uint8_t>((a & 0xf0) | 0x08 | pc(p - 90));
    } else if (p >= 100 && p <= 107) {
      a = static_cast<uint8_t>((a & 0x8f) | (pc(p - 100) << 4));
    }
    grid_->set_attribute(a);
  }

  ByteFeed feed_;
  ScreenGrid* grid_;
  const SourceNotes* notes_;
  const CommandSink& commands_;
  std::multimap<size_t, std::string>::const_iterator next_extra_;
  size_t start_ = 0;          // the offset of the command's first byte
  std::string start_bytes_;   // the bytes from there, as far as a word writes
  int64_t line_ = 1;          // of the next byte
  size_t line_start_ = 0;     // the offset where the line of the next byte starts
  int start_line_ = 1;
  int start_column_ = 1;
  bool skip_lf_ = false;
  bool stopped_ = false;
  bool pending_pause_ = false;  // pause_ waits to be told closing or not
  Command pause_;
  int saved_column_ = 1;
  int saved_row_ = 1;
};

}  // namespace

void read_display_file(ByteSource* source, ScreenGrid* grid, const SourceNotes* notes,
                       const CommandSink& commands) {
  Reader(source, grid, notes, commands).run();
}

std::vector<Command> read_display_file(std::string_view bytes, ScreenGrid* grid,
                                       const SourceNotes* notes) {
  std::vector<Command> met;
  StringSource source(bytes);
  read_display_file(&source, grid, notes, [&](const Command& c) { met.push_back(c); });
  return met;
}

std::pair<int, int> line_and_column(std::string_view bytes, size_t offset) {
  int line = 1;
  int column = 1;
  for (size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

}  // namespace bbsview
