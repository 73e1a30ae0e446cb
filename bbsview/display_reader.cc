/*
 * Draws the decoder's commands on a ScreenGrid and hands the board commands among them to a
 * function. Each decoded command goes through a tee to two sinks: the interpreter, which changes
 * the grid, and a filter, which passes on the attached Command. Cursor and colour live in the grid
 * and are read back from it; the interpreter itself holds only the saved cursor position. It
 * reports done as soon as the grid does, so that reading can stop early.
 */
#include "bbsview/display_reader.h"

#include <cstdint>
#include <string>

#include "bbsview/board_colour.h"
#include "terminal/ansi.h"

namespace bbsview {
namespace {

// Gives the commands of the board among the decoder's to a function.
class CommandsOnly : public DisplaySink {
 public:
  explicit CommandsOnly(const CommandSink& commands) : commands_(commands) {}
  void take(const DisplayCommand& c) override {
    if (c.command) commands_(*c.command);
  }

 private:
  // Held by reference: the function must outlive this sink, as it does within read_display_file().
  const CommandSink& commands_;
};

}  // namespace

void ScreenInterpreter::take(const DisplayCommand& c) {
  apply(c);
  if (grid_->done()) set_done();
}

void ScreenInterpreter::apply(const DisplayCommand& c) {
  switch (c.action) {
    case ScreenAction::kNone:
      break;
    case ScreenAction::kText:
      for (char b : c.text) {
        if (grid_->done()) break;  // the rest changes nothing the grid's sink has
        grid_->put(static_cast<uint8_t>(b));
      }
      break;
    case ScreenAction::kTab:
      // The count is worked out once, before put() moves the column. From column 2 it is 9 - 2 = 7
      // spaces, and the next byte stands in column 9.
      for (int n = 9 - grid_->column() % 8; n > 0; --n) grid_->put(' ');
      break;
    case ScreenAction::kNewLine:
      grid_->new_line();
      break;
    case ScreenAction::kRepeat:
      for (int i = 0; i < c.x; ++i) {
        // Repeated bytes go through terminal_byte(), so a backspace or a line feed in the pattern
        // acts each time, whereas kText draws such bytes with put().
        for (char b : c.text) terminal_byte(static_cast<unsigned char>(b));
      }
      break;
    case ScreenAction::kMoveBy:
      grid_->move_by(c.x, c.y);
      break;
    case ScreenAction::kMoveTo:
      grid_->move_to(c.x, c.y);
      break;
    case ScreenAction::kClearScreen:
      grid_->clear();
      grid_->set_attribute(kClearScreenAttribute);
      break;
    case ScreenAction::kClearKeepingAttribute: {
      // Read before the clear, so the colour holds whatever clear() does to it.
      uint8_t kept = grid_->attribute();
      grid_->clear();
      grid_->set_attribute(kept);
      break;
    }
    case ScreenAction::kClearToEndOfLine:
      grid_->clear_to_end_of_line();
      break;
    case ScreenAction::kClearBelow:
      grid_->clear_below();
      break;
    case ScreenAction::kSetAttribute:
      grid_->set_attribute(static_cast<uint8_t>(c.x));
      break;
    case ScreenAction::kSgr:
      for (int p : c.sgr) {
        // Each parameter works on the result of the one before, so their order matters: 0 after 1
        // takes the bright away again.
        grid_->set_attribute(terminal::ansi::attribute_after_sgr(grid_->attribute(), p));
      }
      break;
    case ScreenAction::kSaveCursor:
      saved_column_ = grid_->column();
      saved_row_ = grid_->row();
      break;
    case ScreenAction::kRestoreCursor:
      grid_->move_to(saved_column_, saved_row_);
      break;
    case ScreenAction::kMarker:
      grid_->marker(marker_text(c.text), c.x != 0);
      break;
  }
}

void ScreenInterpreter::terminal_byte(int c) {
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

void read_display_file(ByteSource* source, ScreenGrid* grid, const SourceNotes* notes,
                       const CommandSink& commands) {
  ScreenInterpreter screen(grid);
  CommandsOnly met(commands);
  DisplayTee both(&screen, &met);
  decode_display_file(source, notes, &both);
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
