#include "bbsview/mecca_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>

#include "bbsview/mecca_words.h"

namespace bbsview {
namespace {

constexpr int kEnd = -1;
// The compiler's longest token; a longer one is cut there.
constexpr size_t kTokenCapacity = 2000;
constexpr std::string_view kDelimiters = ",; \t\n";
// The longest run of equal characters the compiler writes as it is.
constexpr size_t kLongestRun = 255;

// One word of a token in lower case, with the place of its first character for problem reports.
struct Word {
  std::string text;
  int line;
  int column;
};

// A label use, noted before it is known whether the label exists; `offset` is where its five
// placeholder bytes start in the output.
struct LabelUse {
  std::string name;
  size_t offset;
  int line;
  int column;
  bool after_goto;
};

// What a privilege test writes for each comparison, in the order of Compare:
// the test letters before the level, whether the keys must be held, and the
// comparison an inverting action turns it into.
struct CompareCodes {
  const char* tests;
  bool has_keys;
  Compare inverse;
};
constexpr CompareCodes kCompareCodes[] = {
    {"", false, Compare::kNone},   {"LX", true, Compare::kLe}, {"BX", false, Compare::kGe},
    {"Q", true, Compare::kNe},     {"X", false, Compare::kEq}, {"L", true, Compare::kLt},
    {"B", false, Compare::kGt},
};

bool all_digits(std::string_view s) {
  // An empty string is no number; otherwise a word left empty after its `/` would write a zero
  // byte.
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The byte a number token writes: the number's low 8 bits.
char number_byte(std::string_view digits) {
  // Masking at every step gives the same low byte as masking once, and no length of number can
  // overflow: 321 goes 3, 32, then 321 & 0xff = 65, an `A`.
  unsigned value = 0;
  for (char c : digits) value = (value * 10 + static_cast<unsigned>(c - '0')) & 0xffu;
  return static_cast<char>(value);
}

// Reads at most six digits, so the value stays within 999999 and fits an int; text without a
// leading digit gives 0 and sets *used to 0.
int leading_number(std::string_view s, size_t* used) {
  int value = 0;
  size_t i = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i < 6) {
    value = value * 10 + (s[i] - '0');
    ++i;
  }
  *used = i;
  return value;
}

class Compiler {
 public:
  Compiler(std::string_view source, const NamedFileReader& files, int depth)
      : source_(source), files_(files), depth_(depth) {}

  CompiledMecca run() {
    int c;
    while ((c = get()) != kEnd) {
      if (c == '\r') continue;
      if (c == '\n') {
        out_.bytes += "\r\n";
      } else if (c == '[') {
        if (!token()) break;
      } else {
        text(c);
      }
    }
    leave_stale_byte();
    resolve_labels();
    std::stable_sort(out_.problems.begin(), out_.problems.end(),
                     [](const Problem& a, const Problem& b) {
                       return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    return std::move(out_);
  }

 private:
  // line_ and column_ name the next character to read, so the one just returned stands at column_
  // - 1 unless it was a newline.
  int get() {
    if (pos_ >= source_.size()) return kEnd;
    int c = static_cast<unsigned char>(source_[pos_++]);
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    return c;
  }

  void problem(int line, int column, std::string what) {
    out_.problems.push_back({line, column, std::move(what)});
  }
  void problem(const Word& w, std::string what) { problem(w.line, w.column, std::move(what)); }

  // Writes `c` and the equal characters after it. The compiler writes a run
  // of more than 255 as one repeat whose count is the run's length modulo 256.
  void text(int c) {
    size_t run = 1;
    while (pos_ + run - 1 < source_.size() &&
           static_cast<unsigned char>(source_[pos_ + run - 1]) == c) {
      ++run;
    }
    if (run <= kLongestRun) {
      for (size_t i = 1; i < run; ++i) get();
      out_.bytes.append(run, static_cast<char>(c));
      return;
    }
    const unsigned count = static_cast<unsigned>(run & 0xff);
    problem(line_, column_ - 1,
            "a run of " + std::to_string(run) + " '" + std::string(1, static_cast<char>(c)) + "'" +
                ": the compiler writes its count modulo 256, so the caller sees " +
                (count == 0 ? std::string("none") : std::to_string(count)));
    for (size_t i = 1; i < run; ++i) get();
    out_.bytes += '\x19';
    out_.bytes += static_cast<char>(c);
    out_.bytes += static_cast<char>(count);
  }

  // Reads one token after its `[`; returns false when the file ends inside it.
  bool token() {
    int open_line = line_;
    int open_column = column_ - 1;
    std::vector<Word> words;
    bool in_word = false;
    size_t length = 0;
    for (;;) {
      int c = get();
      if (c == kEnd) {
        never_closed(open_line, open_column, std::move(words), in_word);
        return false;
      }
      if (c == '\r') continue;
      if (length == 0 && c == '[') {  // [[ is one [
        out_.bytes += '[';
        return true;
      }
      if (c == ']') break;
      if (++length >= kTokenCapacity) {
        problem(open_line, open_column, "token longer than the compiler takes");
        break;
      }
      if (kDelimiters.find(static_cast<char>(c)) != std::string_view::npos) {
        in_word = false;
        continue;
      }
      if (!in_word) {
        words.push_back({"", line_, column_ - 1});
        in_word = true;
      }
      words.back().text += static_cast<char>(std::tolower(c));
    }
    words_ = std::move(words);
    next_word_ = 0;
    while (next_word_ < words_.size()) {
      if (!word(words_[next_word_++])) break;
    }
    return true;
  }

  // A `[` never closed: the compiler reads the rest of the file as the
  // token's words and acts on them; the last one, cut by the end, is
  // unknown to it whatever it says.
  void never_closed(int line, int column, std::vector<Word> words, bool last_cut) {
    std::string what = "[ is never closed: the compiler reads the rest of the file as words";
    std::optional<Word> cut;
    if (last_cut) {
      cut = std::move(words.back());
      words.pop_back();
      what += ", the last (" + cut->text + ") showing as ?????";
    }
    problem(line, column, std::move(what));
    words_ = std::move(words);
    next_word_ = 0;
    while (next_word_ < words_.size()) {
      if (!word(words_[next_word_++])) return;
    }
    if (cut) out_.bytes += "?????";
  }

  // The word after the current one in the token, or nullptr.
  const Word* take_word() {
    if (next_word_ >= words_.size()) return nullptr;
    return &words_[next_word_++];
  }

  void note_word(std::string_view name) { out_.notes.words[out_.bytes.size()] = std::string(name); }

  // Handles one word; returns false when the rest of the token is dropped.
  bool word(const Word& w) {
    std::string_view p = w.text;
    bool define = false;
    // p[0] exists because token() creates a word only to append a character to it at once.
    if (p[0] == '/') {
      p.remove_prefix(1);
      define = true;
    }
    const MeccaWord* known = find_word(p);
    if (known == nullptr) {
      unknown_word(w, p, define);
      return true;
    }
    if (define) problem(w, "a word MECCA knows is no label: /" + std::string(p));
    // Cleared before the word is handled, so that a goto can set it again for the label that
    // follows.
    last_goto_ = false;
    return known_word(w, *known);
  }

  // Tries a number first, then a level test, a label definition and last a label use. A name that
  // fits nothing is no problem yet, since its label may be defined further down; resolve_labels()
  // decides.
  void unknown_word(const Word& w, std::string_view p, bool define) {
    if (all_digits(p)) {
      out_.bytes += number_byte(p);
      return;
    }
    static constexpr std::string_view kLevelTests[][2] = {
        {"below", "B"}, {"equal", "Q"}, {"file", "F"}, {"line", "L"}, {"xclude", "X"}};
    for (const auto& t : kLevelTests) {
      // The first letter is the level and the rest picks the test: `dbelow` writes 0x10, `B`, `D`.
      if (p.size() > 1 && p.substr(1) == t[0]) {
        if (define) problem(w, "a word MECCA knows is no label: /" + std::string(p));
        note_word(p);
        out_.bytes += '\x10';
        out_.bytes += t[1];
        out_.bytes += static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
        return;
      }
    }
    if (p.empty()) return;
    if (define) {
      labels_[std::string(p)] = out_.bytes.size();
      return;
    }
    uses_.push_back({std::string(p), out_.bytes.size(), w.line, w.column, last_goto_});
    // Five bytes hold the place of the five digits, so offsets taken after this point stay right
    // when the label is filled in.
    out_.bytes += "?????";
  }

  // Names the bytes the word wrote, for the markers of the display reader.
  bool known_word(const Word& w, const MeccaWord& k) {
    size_t before = out_.bytes.size();
    bool go_on = handle_word(w, k);
    // A file put in here names its own commands.
    bool names_bytes = k.kind != WordKind::kInclude && k.kind != WordKind::kCopy;
    if (names_bytes && out_.bytes.size() > before) out_.notes.words[before] = std::string(k.name);
    return go_on;
  }

  bool handle_word(const Word& w, const MeccaWord& k) {
    switch (k.kind) {
      case WordKind::kPlain:
        out_.bytes += k.translation;
        break;
      case WordKind::kColour:
        out_.bytes += k.translation;
        colour_ = k.colour;
        break;
      case WordKind::kComment:
        return false;
      case WordKind::kOn:
        on(w);
        break;
      case WordKind::kFg:
      case WordKind::kBg:
        if (const Word* c = take_word()) {
          int x = colour_number(*c);
          colour_ = k.kind == WordKind::kFg ? (colour_ & 0xf0) + x : (colour_ & 0x8f) + (x << 4);
          put_colour(colour_);
        }
        break;
      case WordKind::kSteady:
        put_colour(colour_);
        break;
      case WordKind::kDim:
        put_colour(colour_ &= ~0x08);
        break;
      case WordKind::kBright:
        put_colour(colour_ |= 0x08);
        break;
      case WordKind::kSave:
        saved_colour_ = colour_;
        break;
      case WordKind::kLoad:
        if (saved_colour_ != -1) put_colour(saved_colour_);
        colour_ = saved_colour_;
        break;
      case WordKind::kRestore:
        colour_ = saved_colour_;
        break;
      case WordKind::kLabel:
        if (const Word* l = take_word()) labels_[l->text] = out_.bytes.size();
        break;
      case WordKind::kGoto:
        out_.bytes += k.translation;
        last_goto_ = true;
        break;
      case WordKind::kInclude:
      case WordKind::kCopy:
        if (const Word* f = take_word()) {
          named_file(k, *f);
        } else if (k.kind == WordKind::kCopy) {
          problem(w, "copy without a file name");
        }
        break;
      case WordKind::kArgChar:
        if (const Word* a = take_word()) {
          out_.bytes += k.translation;
          out_.bytes += static_cast<char>(std::toupper(static_cast<unsigned char>(a->text[0])));
        }
        break;
      case WordKind::kMenuCmd:
        if (const Word* a = take_word()) {
          size_t used = 0;
          int option = leading_number(a->text, &used);
          out_.bytes += k.translation;
          out_.bytes += static_cast<char>((option >> 8) & 0xff);
          out_.bytes += static_cast<char>(option & 0xff);
        }
        break;
      case WordKind::kAccess:
        if (const Word* a = take_word()) {
          out_.bytes += k.translation;
          out_.bytes += a->text + " ";
        }
        break;
      case WordKind::kIftime:
        iftime(w);
        break;
      case WordKind::kPrivTest:
        privilege_test(k.compare);
        break;
      case WordKind::kTextsize: {
        const Word* columns = take_word();
        const Word* rows = columns != nullptr ? take_word() : nullptr;
        size_t used = 0;
        out_.bytes += k.translation;
        out_.bytes += static_cast<char>(columns ? leading_number(columns->text, &used) : 0xff);
        out_.bytes += static_cast<char>(rows ? leading_number(rows->text, &used) : 0xff);
        break;
      }
    }
    return true;
  }

  // [include FILE] compiles FILE in here, [copy FILE] puts its bytes here;
  // a file that cannot be read is a problem, as the board's compiler has it.
  void named_file(const MeccaWord& k, const Word& f) {
    if (!files_) {
      out_.notes.extra_markers.emplace(out_.bytes.size(), std::string(k.name) + " " + f.text);
      return;
    }
    NamedFile file = files_(f.text);
    if (!file.found) {
      problem(f, "cannot read " + f.text + ": " + file.error);
      return;
    }
    if (k.kind == WordKind::kCopy) {
      out_.bytes += file.bytes;
      return;
    }
    if (depth_ >= kIncludeDepthLimit) {
      problem(f, "include nested more than " + std::to_string(kIncludeDepthLimit) + " deep");
      return;
    }
    CompiledMecca inner = Compiler(file.bytes, files_, depth_ + 1).run();
    for (const Problem& p : inner.problems) {
      problem(f, f.text + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": " +
                     p.what);
    }
    const size_t at = out_.bytes.size();
    for (auto& [offset, name] : inner.notes.words) out_.notes.words[at + offset] = name;
    for (auto& [offset, text] : inner.notes.extra_markers) {
      out_.notes.extra_markers.emplace(at + offset, text);
    }
    out_.bytes += inner.bytes;
  }

  // Returns the PC colour named by `w`; an unknown name is a problem and grey.
  int colour_number(const Word& w) {
    const MeccaWord* k = find_word(w.text);
    if (k == nullptr || k->kind != WordKind::kColour) {
      problem(w, "no colour: " + w.text);
      // Going on with grey lets the rest of the source be checked in the same run.
      return 7;
    }
    return k->colour;
  }

  // The colour command of the compiler's own: blink (bit 7) set means the
  // escaped form, whose attribute the board takes without that bit.
  void put_colour(int colour) {
    out_.bytes += "\x16\x01";
    // 160 is 0xa0, bit 7 with background 2. on() leaves such values in colour_: 0xce goes out
    // plainly as 0x4e, while 0x9f is below the limit and goes out as 0x10 0x9f.
    if ((colour & 0xff) >= 160) {
      out_.bytes += static_cast<char>((colour & 0xff) - 128);
    } else {
      out_.bytes += '\x10';
      out_.bytes += static_cast<char>((colour | 0x80) & 0xff);
    }
  }

  // [COLOUR on BACKGROUND]: the background goes into the attribute just written.
  void on(const Word& w) {
    if (out_.bytes.empty()) return;
    const Word* c = take_word();
    if (c == nullptr) {
      problem(w, "on without a colour");
      return;
    }
    int x = colour_number(*c);
    const bool bright = x >= 8;
    if (bright) {
      problem(*c, "no background colour: " + c->text);
      x -= 8;
    }
    int ch = static_cast<unsigned char>(out_.bytes.back()) + x * 16;
    colour_ = ch;
    if (ch >= 160) {
      if (bright) stale_ = {out_.bytes.back(), out_.bytes.size() - 1, c->line, c->column};
      out_.bytes.pop_back();
      ch -= 128;
      if (out_.bytes.empty()) out_.bytes += ' ';
      forget_notes_past_end();
    }
    out_.bytes.back() = static_cast<char>(ch & 0xff);
  }

  // The byte a bright [on] took back stays in the compiler's output when
  // nothing is written after it: at the very end of the file.
  void leave_stale_byte() {
    if (!stale_ || stale_->size_after != out_.bytes.size()) return;
    const unsigned char attribute = static_cast<unsigned char>(out_.bytes.back());
    out_.bytes += stale_->byte;
    problem(stale_->line, stale_->column,
            "a bright background at the end of the file: the compiler leaves a stale byte, "
            "so the caller sees " + std::string(1, stale_->byte) + " in colour " +
                std::to_string(attribute) + " after it");
  }

  // After [on] took a byte back: a command whose bytes are gone is named no
  // more, and the markers that stood past them stand at the end.
  void forget_notes_past_end() {
    const size_t end = out_.bytes.size();
    auto& words = out_.notes.words;
    words.erase(words.lower_bound(end), words.end());
    auto& markers = out_.notes.extra_markers;
    for (auto it = markers.upper_bound(end); it != markers.end();) {
      std::string text = std::move(it->second);
      it = markers.erase(it);
      markers.emplace_hint(markers.upper_bound(end), end, std::move(text));
    }
  }

  void iftime(const Word& w) {
    const Word* compare = take_word();
    const Word* when = compare != nullptr ? take_word() : nullptr;
    const MeccaWord* k = compare != nullptr ? find_word(compare->text) : nullptr;
    // The comparison words of the privilege tests serve for times too; another word is a problem
    // and the test writes nothing.
    if (k == nullptr || k->kind != WordKind::kPrivTest) {
      problem(compare != nullptr ? *compare : w, "no time comparison");
      return;
    }
    int hour = 0;
    int minute = 0;
    if (when == nullptr || std::sscanf(when->text.c_str(), "%d:%d", &hour, &minute) != 2) {
      problem(when != nullptr ? *when : *compare, "no time hh:mm");
      return;
    }
    out_.bytes += "\x17t";
    out_.bytes += static_cast<char>(k->compare);  // 1 for gt ... 6 for le
    // Hour and minute are stored one higher: 08:30 writes 9 and 31, 00:00 writes 1 and 1.
    out_.bytes += static_cast<char>((hour + 1) & 0xff);
    out_.bytes += static_cast<char>((minute + 1) & 0xff);
  }

  void privilege_test(Compare compare) {
    const Word* level = take_word();
    const Word* action = level != nullptr ? take_word() : nullptr;
    if (level == nullptr) return;
    std::string keys;
    if (size_t slash = level->text.find('/'); slash != std::string::npos) {
      for (char c : level->text.substr(slash + 1)) {
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if ((u >= '1' && u <= '8') || (u >= 'A' && u <= 'Z')) keys += u;
      }
    }
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(level->text[0])));
    int type = action_type(action);
    if (type == 1) compare = inverse(compare);
    std::string& o = out_.bytes;
    const CompareCodes& codes = kCompareCodes[static_cast<size_t>(compare)];
    if (letter != '/') {
      const char* kinds = type == 2 && compare == Compare::kLt ? "F" : codes.tests;
      for (const char* kind = kinds; *kind != '\0'; ++kind) {
        o += '\x10';
        o += *kind;
        o += letter;
      }
    }
    if (!keys.empty()) {
      o += "\x17k";
      o += codes.has_keys ? 'I' : 'N';
      o += keys + " ";
    }
    if (type == 2 && compare != Compare::kLt) o += "\x0fQ\r\n";
  }

  // 0 shows the line, 1 skips it, 2 leaves the file.
  int action_type(const Word* action) {
    // The action may be left out, which shows the line; an unknown one is reported and also shows
    // it.
    if (action == nullptr) return 0;
    const std::string& a = action->text;
    if (a == "see" || a == "show" || a == "line") return 0;
    if (a == "skip" || a == "noshow") return 1;
    if (a == "quit" || a == "exit") return 2;
    problem(*action, "no action: " + a);
    return 0;
  }

  static Compare inverse(Compare c) { return kCompareCodes[static_cast<size_t>(c)].inverse; }

  // Every label reference gets the offset of its label, as five digits.
  void resolve_labels() {
    for (const LabelUse& use : uses_) {
      auto it = labels_.find(use.name);
      if (it == labels_.end()) {
        problem(use.line, use.column, "unknown word: " + use.name);
        continue;
      }
      if (!use.after_goto) problem(use.line, use.column, "a label without goto: " + use.name);
      if (use.offset > out_.bytes.size()) continue;  // [on] took its bytes back
      char digits[16];
      std::snprintf(digits, sizeof digits, "%05zu", it->second % 100000);
      out_.bytes.replace(use.offset, 5, digits);
    }
  }

  std::string_view source_;
  const NamedFileReader& files_;
  int depth_;
  size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  CompiledMecca out_;
  std::vector<Word> words_;
  size_t next_word_ = 0;
  int colour_ = 7;        // the current colour, as the compiler keeps it
  int saved_colour_ = 0;  // [save]; [load] before any [save] gives colour 0
  bool last_goto_ = false;
  std::map<std::string, size_t> labels_;
  std::vector<LabelUse> uses_;
  struct StaleByte {
    char byte;
    size_t size_after;  // the output's size once it was taken back
    int line;
    int column;
  };
  std::optional<StaleByte> stale_;  // the last byte a bright [on] took back
};

}  // namespace

CompiledMecca compile_mecca(std::string_view source, const NamedFileReader& files) {
  return Compiler(source, files, 0).run();
}

}  // namespace bbsview
