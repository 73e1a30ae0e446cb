/*
 * A grid of characters and colour attributes is kept in `cells_`, and changes to it are mirrored
 * to a console if there is one; with a null console the grid still works alone. Writing stores the
 * cells first, then emit_run() sends them with their position and colour, and finish() resets the
 * colour, puts the cursor back and flushes. `emitted_attribute_` holds the colour last sent, or -1
 * after a reset, so repeated colours are skipped. Because the grid has the full picture, repaint()
 * and restore() can draw the screen again from it.
 */
#include "terminal/screen.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "terminal/terminal.h"
#include "text/safe_text.h"

namespace terminal {
namespace {

constexpr int kCells = Screen::kRows * Screen::kColumns;

}  // namespace

Screen::Screen(Console* console) : console_(console) {}

bool Screen::on_standard_output() const {
  return console_ != nullptr && console_->fd() == STDOUT_FILENO;
}

bool Screen::enter_alternate_screen() {
  if (!on_standard_output()) return false;
  console_->flush();  // what the program wrote before the form stays on the shell's screen
  return terminal::enter_alternate_screen();
}

void Screen::leave_alternate_screen() {
  if (!on_standard_output()) return;
  // Output still buffered belongs to the form, so it has to go out before the switch back to the
  // shell's screen.
  console_->flush();
  terminal::leave_alternate_screen();
}

std::string Screen::terminal_too_small() {
  std::optional<TerminalSize> size = terminal_size();
  // An unknown size counts as large enough.
  if (!size || (size->columns >= kColumns && size->rows >= kFormRows)) return "";
  return "the terminal is " + std::to_string(size->columns) + " x " + std::to_string(size->rows) +
         ", the form needs at least " + std::to_string(kColumns) + " x " +
         std::to_string(kFormRows);
}

// Neighbouring cells with the same attribute go out as one run, so a row in one colour needs a
// single placement. A run that starts at column 5 of row 2 has offset kColumns + 4, which
// emit_run() turns back into that place.
void Screen::emit_row(int row) {
  std::string run;
  int run_start = 1;
  uint8_t run_attribute = 0;
  for (int column = 1; column <= kColumns; ++column) {
    Cell c = cells_.cell(column, row);
    if (!run.empty() && c.attribute != run_attribute) {
      emit_run((row - 1) * kColumns + run_start - 1, run, run_attribute);
      run.clear();
    }
    if (run.empty()) {
      run_start = column;
      run_attribute = c.attribute;
    }
    run.push_back(static_cast<char>(c.ch));
  }
  emit_run((row - 1) * kColumns + run_start - 1, run, run_attribute);
}

void Screen::repaint() {
  if (console_ == nullptr) return;
  int rows = kRows;
  if (std::optional<TerminalSize> size = on_standard_output() ? terminal_size() : std::nullopt) {
    // Rows below the window's edge are left out, because a terminal stops a placement past its end
    // at the last row, and they would overwrite what is there.
    rows = std::min(rows, size->rows);
    if (size->columns < kColumns || size->rows < kFormRows) {
      console_->reset_colour();
      console_->clear();
      console_->write("Make the window at least " + std::to_string(kColumns) + " x " +
                      std::to_string(kFormRows) + " for the form.");
      // The colour was reset directly on the console, so the record must say so, or a later
      // emit_attribute() could skip a colour that is needed.
      emitted_attribute_ = -1;
      console_->flush();
      return;
    }
  }
  emit_attribute(kDefaultAttribute);
  console_->clear_screen();
  for (int row = 1; row <= rows; ++row) emit_row(row);
  finish();
}

Screen::Snapshot Screen::snapshot() const {
  return Snapshot{cells_, column_, row_, cursor_, text_attribute_};
}

// The position is set before set_cursor(), whose finish() already sends it. set_cursor() does
// nothing when the shape is unchanged, so the cells are sent by the repaint at the end.
void Screen::restore(const Snapshot& snapshot) {
  cells_ = snapshot.cells;
  column_ = snapshot.column;
  row_ = snapshot.row;
  text_attribute_ = snapshot.text_attribute;
  set_cursor(snapshot.cursor);
  repaint();
}

void Screen::out(std::string_view bytes) {
  if (console_ != nullptr) console_->write_raw(bytes);
}

void Screen::put_cell(int offset, uint8_t ch, uint8_t attribute) {
  if (offset < 0 || offset >= kCells) return;
  cells_.set(offset % kColumns + 1, offset / kColumns + 1, Cell{ch, attribute});
}

void Screen::emit_cursor_position(int column, int row) {
  if (console_ != nullptr) console_->place(column, row, Placement::kCursorPosition);
}

void Screen::emit_attribute(uint8_t attribute) {
  // An attribute is 0 to 255, so the -1 left by a reset matches none and the next colour is sent.
  if (console_ == nullptr || emitted_attribute_ == attribute) return;
  console_->colour(attribute);
  emitted_attribute_ = attribute;
}

// Sends the cells of `text`, which start at cell `offset` and stay inside the
// screen, one row piece at a time, so no terminal ever wraps or scrolls.
void Screen::emit_run(int offset, std::string_view text, uint8_t attribute) {
  if (console_ == nullptr) return;
  while (!text.empty()) {
    int column = offset % kColumns;
    // A text of 5 that starts two cells before the end of a row goes out as 2 cells, then 3 at the
    // start of the next row.
    size_t piece = std::min(text.size(), static_cast<size_t>(kColumns - column));
    emit_cursor_position(column + 1, offset / kColumns + 1);
    emit_attribute(attribute);
    std::string_view part = text.substr(0, piece);
    out(text::safe_text(part, text::Charset::kCp437,
                        console_->translates()));  // never a control byte
    text.remove_prefix(piece);
    offset += static_cast<int>(piece);
  }
}

// Ends every operation: the cursor where the screen has it and the colours
// reset, so text that others write between operations (and a plain ESC[2J)
// comes in the terminal's own colours.
void Screen::finish() {
  if (console_ == nullptr) return;
  if (emitted_attribute_ >= 0) console_->reset_colour();
  emitted_attribute_ = -1;
  emit_cursor_position(column_, row_);
  console_->flush();
}

// The position becomes one offset into the grid, so text that passes the end of a row goes on in
// the next, and what lies outside the grid is cut. At column -1 of row 1 the offset is -2: "abcd"
// loses two characters and "cd" starts at column 1. The screen's own cursor does not move.
void Screen::write_at(int column, int row, std::string_view text, uint8_t attribute) {
  int offset = (row - 1) * kColumns + (column - 1);
  if (offset < 0) {
    if (-offset >= static_cast<int>(text.size())) return;
    text.remove_prefix(static_cast<size_t>(-offset));
    offset = 0;
  }
  if (offset >= kCells) return;
  text = text.substr(0, static_cast<size_t>(kCells - offset));
  for (size_t i = 0; i < text.size(); ++i) {
    put_cell(offset + static_cast<int>(i), static_cast<uint8_t>(text[i]), attribute);
  }
  emit_run(offset, text, attribute);
  finish();
}

void Screen::draw_frame(int left, int top, int right, int bottom, uint8_t frame_attribute,
                        uint8_t title_attribute, std::string_view title) {
  int width = right - left + 1;
  // A frame needs two columns and two rows for its corners; a smaller one draws nothing.
  if (width < 2 || bottom <= top) return;
  std::string line(static_cast<size_t>(width), static_cast<char>(205));
  line.front() = static_cast<char>(213);
  line.back() = static_cast<char>(184);
  write_at(left, top, line, frame_attribute);
  const std::string vertical(1, static_cast<char>(179));
  for (int row = top + 1; row < bottom; ++row) {
    write_at(left, row, vertical, frame_attribute);
    write_at(right, row, vertical, frame_attribute);
  }
  line.front() = static_cast<char>(212);
  line.back() = static_cast<char>(190);
  write_at(left, bottom, line, frame_attribute);
  if (title.empty()) return;
  // Two cells less than the width, so the corners stay visible.
  title = title.substr(0, static_cast<size_t>(width - 2));
  // With left 10, width 20 and a title of 5 this gives 10 + 15 / 2 = 17: seven frame cells before
  // the title and eight after it.
  write_at(left + (width - static_cast<int>(title.size())) / 2, top, title, title_attribute);
}

void Screen::clear() {
  cells_.fill(Cell{' ', text_attribute_});
  // The colour goes out before the clear, since many terminals fill the blanked area with the
  // current background.
  emit_attribute(text_attribute_);
  if (console_ != nullptr) console_->clear_screen();
  column_ = 1;
  row_ = 1;
  finish();
}

void Screen::clear_to_end_of_line() {
  cells_.fill_row(row_, column_, Cell{' ', text_attribute_});
  // The console clears from where its cursor is, so the position has to be sent first.
  emit_cursor_position(column_, row_);
  emit_attribute(text_attribute_);
  if (console_ != nullptr) console_->clear_to_end_of_line();
  finish();
}

void Screen::move_cursor(int column, int row) {
  // A position off the screen is ignored, not moved to the nearest edge. This keeps `column_` and
  // `row_` inside the grid for the offsets computed from them.
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
  finish();
}

void Screen::set_cursor(Cursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (console_ == nullptr) return;
  if (cursor == Cursor::kHidden) {
    console_->hide_cursor();
  } else {
    console_->cursor_shape(cursor == Cursor::kBlock ? CursorShape::kBlock
                                                    : CursorShape::kUnderline);
    console_->show_cursor();
  }
  finish();
}

// Bits 4-6 hold the background and stay; the colour supplies the low four bits and bit 7. Colour
// 14 on attribute 0x17 gives 0x1E, and set_background(4) then gives 0x4E. Cells already written
// keep their attribute.
void Screen::set_text_colour(int colour) {
  text_attribute_ = static_cast<uint8_t>((text_attribute_ & 0x70) | (colour & 0x8F));
}

void Screen::set_background(int colour) {
  text_attribute_ = static_cast<uint8_t>((text_attribute_ & 0x8F) | ((colour & 0x07) << 4));
}

// The text cursor's column is left alone and finish() is not called; stream() does that once its
// text is done.
void Screen::scroll_up() {
  cells_.scroll(Cell{' ', text_attribute_});
  emit_cursor_position(1, kRows);
  emit_attribute(text_attribute_);
  out("\n");  // a line feed on the last row scrolls the terminal too
}

void Screen::line_feed() {
  if (row_ < kRows) {
    ++row_;
  } else {
    scroll_up();
  }
}

void Screen::write(std::string_view text) { stream(text, true); }

void Screen::write_characters(std::string_view text) { stream(text, false); }

// Characters go into the grid at once but are gathered in `run` and sent together. A run must be
// contiguous cells in one row, so it is sent before anything that moves the cursor.
void Screen::stream(std::string_view text, bool controls_act) {
  std::string run;
  int run_offset = 0;
  auto send_run = [&] {
    if (!run.empty()) emit_run(run_offset, run, text_attribute_);
    run.clear();
  };
  for (char ch : text) {
    // Without `controls_act`, codes such as 13 and 7 are stored as characters like the rest.
    uint8_t control = controls_act ? static_cast<uint8_t>(ch) : 0;  // 0 does nothing
    switch (control) {
      case 13:
        send_run();
        column_ = 1;
        continue;
      case 10:
        // The run goes out before the line feed: if that scrolls, the run's offset would point one
        // row too low.
        send_run();
        line_feed();
        continue;
      case 8:
        send_run();
        if (column_ > 1) --column_;
        continue;
      case 7:
        send_run();
        out("\a");
        continue;
      default:
        break;
    }
    int offset = (row_ - 1) * kColumns + (column_ - 1);
    if (run.empty()) run_offset = offset;
    put_cell(offset, static_cast<uint8_t>(ch), text_attribute_);
    run.push_back(ch);
    // The wrap happens as soon as the last column is filled, not at the next character, so writing
    // the bottom right cell scrolls the screen.
    if (++column_ > kColumns) {
      send_run();
      column_ = 1;
      line_feed();
    }
  }
  send_run();
  finish();
}

void Screen::write_line(std::string_view text) {
  write(text);
  // A text that exactly fills the row has already wrapped, so this line end leaves an empty row
  // after it.
  write("\r\n");
}

Cell Screen::cell(int column, int row) const { return cells_.cell(column, row); }

std::string Screen::row_text(int row) const { return cells_.text(row); }

}  // namespace terminal
