// Turns the bytes of a compiled display file (.BBS) into commands, the way
// the board's display code reads them: its own control bytes, the AVATAR
// level 0 commands and the ANSI sequences it passes on to the caller's
// terminal. The first of bbsview's layers: it knows nothing of the screen.
// The interpreter (display_reader.h) applies its commands to a grid, and
// --check (display_check.h) classifies the same commands.
#ifndef BBSVIEW_DISPLAY_DECODER_H_
#define BBSVIEW_DISPLAY_DECODER_H_

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "bbsview/byte_feed.h"

namespace bbsview {

// A command the board carries out or the suite's lists carry, as --check
// and the tests see it.
struct Command {
  size_t offset = 0;  // of its first byte
  int line = 1;       // of that byte, from 1: lines end at LF
  int column = 1;     // from 1, counting bytes
  std::string name;   // what it does, as its marker says
  // Colours, blink, repeats, clear screen, the closing pause: all that a
  // list of the suite carries. Anything else the board carries out.
  bool plain = false;
  // What the caller sees instead of what the file says, where the board's
  // display does something else (--check warns of it); "" when none.
  std::string instead;

  bool operator==(const Command&) const = default;
};

// What a command does to the caller's screen.
enum class ScreenAction {
  kNone,
  kText,                   // text: characters written at the cursor, one after another
  kTab,                    // blanks up to the next tab stop
  kNewLine,                // the next row, column 1
  kRepeat,                 // text, x times, as bytes that reach the terminal as they are
  kMoveBy,                 // x columns, y rows
  kMoveTo,                 // column x, row y
  kClearScreen,            // the attribute then the board's (kClearScreenAttribute)
  kClearKeepingAttribute,  // ANSI's clear screen
  kClearToEndOfLine,
  kClearBelow,    // the rows under the cursor's, the cursor's row kept
  kSetAttribute,  // x, the attribute the caller's terminal then has
  kSgr,           // the SGR parameters, in order
  kSaveCursor,
  kRestoreCursor,
  kMarker,  // text, on a line of its own when x is 1
};

// One step of the file: what it does to the screen and, when it is one,
// the command of the board or the lists behind it. The board's command is
// sometimes given apart from its screen action (the pause, whose kind is
// known only later).
struct DisplayCommand {
  ScreenAction action = ScreenAction::kNone;
  int x = 0;
  int y = 0;
  std::string text;
  std::vector<int> sgr;
  const Command* command = nullptr;  // valid while the command is taken
};

// Takes the commands as the decoder meets them, in file order.
class DisplaySink {
 public:
  virtual ~DisplaySink() = default;
  virtual void take(const DisplayCommand& c) = 0;
  // True once no more commands are wanted: the rest is not read. A flag
  // rather than a question, as the decoder asks it before every command.
  bool done() const { return done_; }

 protected:
  void set_done() { done_ = true; }

 private:
  bool done_ = false;
};

// Gives each command to two sinks in turn (the screen and --check, say),
// done once either is.
class DisplayTee : public DisplaySink {
 public:
  DisplayTee(DisplaySink* first, DisplaySink* second) : first_(first), second_(second) {
    if (first_->done() || second_->done()) set_done();
  }
  void take(const DisplayCommand& c) override {
    first_->take(c);
    second_->take(c);
    if (first_->done() || second_->done()) set_done();
  }

 private:
  DisplaySink* first_;
  DisplaySink* second_;
};

// What the MECCA compiler says of the bytes it wrote, by offset.
struct SourceNotes {
  std::map<size_t, std::string> words;               // the word that wrote the command here
  std::multimap<size_t, std::string> extra_markers;  // markers for words that wrote nothing
};

// The most bytes of a command's argument (a file name, the rest of a line)
// that its marker shows; the rest is read past.
constexpr size_t kArgumentLimit = 255;

// Decodes what `source` gives, in one pass and in memory that does not grow
// with the file, into `sink`. `notes`, when given, names the commands by the
// MECCA words behind them and adds their markers.
void decode_display_file(ByteSource* source, const SourceNotes* notes, DisplaySink* sink);

}  // namespace bbsview

#endif  // BBSVIEW_DISPLAY_DECODER_H_
