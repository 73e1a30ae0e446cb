/*
 * Turns text and screen verbs into bytes that gather in pending_ until a flush. Text goes through
 * append(), which hands it to lines_ in plain mode; verbs go through sequence(), which drops them
 * all in plain mode and only the colours in no-colour mode. Placements and clears also tell
 * lines_, since they change where plain text lands. On standard output in plain mode, each flush
 * copies the unfinished line to a static buffer for the exit hook to write.
 */
#include "terminal/console.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/fd_io.h"
#include "platform/process.h"
#include "terminal/ansi.h"
#include "terminal/plain_lines.h"
#include "terminal/terminal.h"
#include "text/cp437.h"
#include "text/safe_text.h"

namespace terminal {
namespace {

// The plain line of standard output that has not gone out yet, kept where
// the end of the run can write it without allocating (it may be a signal's).
char held_line[1024];
// How many bytes of held_line are valid; 0 means there is nothing to write. The type lets a signal
// handler read it whole.
volatile sig_atomic_t held_length = 0;

void keep_held_line(const std::string& line) {
  // Zero while the bytes change, so that a signal arriving during the copy finds no line instead
  // of a mixture of two. The length is set again only when the copy is complete.
  held_length = 0;
  // A line longer than the buffer is cut to its first 1024 bytes.
  size_t n = std::min(line.size(), sizeof held_line);
  std::memcpy(held_line, line.data(), n);
  held_length = static_cast<sig_atomic_t>(n);
}

// Writes the last plain line at the end of the run, so that it is not lost
// and what follows in a log (an error report) starts a line of its own.
void write_held_line() {
  size_t n = static_cast<size_t>(held_length);
  // Cleared before the write, so that a second call does not write the line again.
  held_length = 0;
  if (n > 0) platform::write_all(STDOUT_FILENO, std::string_view(held_line, n));
}

}  // namespace

Console::Console(int fd)
    : Console(fd, text::locale_is_utf8(),
              fd == STDOUT_FILENO ? platform::console_mode() : platform::ConsoleMode::kTerminal) {}

Console::Console(int fd, bool translate, platform::ConsoleMode mode)
    : fd_(fd), translate_(translate), mode_(mode) {
  if (mode_ == platform::ConsoleMode::kPlain) {
    lines_ = std::make_unique<PlainLines>(translate_);
    if (fd_ == STDOUT_FILENO) platform::add_exit_hook(write_held_line);
  }
}

Console::~Console() {
  // Ending the lines can add to pending_, so it has to come before the flush.
  if (lines_) lines_->end(&pending_);
  flush();
}

void Console::flush_when_full() {
  // Tested after the bytes are added, so pending_ can pass 8192 by the size of one write.
  if (pending_.size() >= 8192) flush();
}

void Console::append(std::string_view bytes) {
  if (lines_) {
    lines_->text(bytes, &pending_);
  } else {
    pending_.append(bytes);
  }
  flush_when_full();
}

void Console::sequence(std::string_view seq, bool colour) {
  if (mode_ == platform::ConsoleMode::kPlain ||
      (colour && mode_ == platform::ConsoleMode::kNoColour))
    return;
  pending_.append(seq);
  flush_when_full();
}

void Console::note_screen(bool cursor_shape) {
  if (fd_ == STDOUT_FILENO) note_screen_output(cursor_shape);
}

void Console::append_shown(std::string* out, std::string_view cp437) const {
  if (translate_) {
    text::append_cp437_utf8(out, cp437);
  } else {
    text::append_cp437_ascii(out, cp437);
  }
}

void Console::append_shown_caller_text(std::string* out, std::string_view cp437) const {
  text::append_safe_text(out, cp437, text::Charset::kCp437, translate_);
}

void Console::write(std::string_view cp437) {
  if (std::all_of(cp437.begin(), cp437.end(), [](char ch) { return ch >= 0; })) {
    return append(cp437);  // ASCII looks the same either way
  }
  converted_.clear();
  append_shown(&converted_, cp437);
  append(converted_);
}

void Console::write_caller_text(std::string_view cp437) {
  converted_.clear();
  append_shown_caller_text(&converted_, cp437);
  append(converted_);
}

void Console::write_raw(std::string_view bytes) { append(bytes); }

void Console::place(int column, int row, Placement form) {
  note_screen();
  // In plain mode this is the whole effect of a placement, because sequence() then returns at
  // once.
  if (lines_) lines_->place(column, row, &pending_);
  sequence(form == Placement::kDosConsole ? ansi::horizontal_vertical_position(column, row)
                                          : ansi::cursor_position(column, row));
}

void Console::progress(int row, std::string_view label, std::string_view value) {
  place(1, row);
  write(label);
  write_caller_text(value);
}

void Console::clear() {
  note_screen();
  if (lines_) lines_->clear(&pending_);
  sequence(std::string(ansi::kHome) + ansi::kClearScreen);
}

void Console::clear_screen() {
  note_screen();
  // Plain lines are told the same for both clears; only the sequences differ, by the move home.
  if (lines_) lines_->clear(&pending_);
  sequence(ansi::kClearScreen);
}

void Console::clear_to_end_of_line() {
  note_screen();
  sequence(ansi::kClearToEndOfLine);
}

void Console::colour(uint8_t attribute) {
  note_screen();
  sequence(ansi::sgr_for_attribute(attribute), true);
}

void Console::reset_colour() {
  note_screen();
  sequence(ansi::kResetAttributes, true);
}

void Console::hide_cursor() {
  note_screen();
  sequence(ansi::kHideCursor);
}

void Console::show_cursor() {
  note_screen();
  sequence(ansi::kShowCursor);
}

void Console::cursor_shape(CursorShape shape) {
  note_screen(true);
  sequence(shape == CursorShape::kBlock ? ansi::kBlockCursorShape : ansi::kUnderlineCursorShape);
}

void Console::flush_if_terminal() {
  // isatty() is asked once, at the first call, and its answer kept.
  if (is_terminal_ < 0) is_terminal_ = isatty(fd_) ? 1 : 0;
  if (is_terminal_ == 1) flush();
}

void Console::flush() {
  platform::write_all(fd_, pending_);  // a console's failure is not the run's
  pending_.clear();
  // pending_ has gone out by now, so the line lines_ still holds is all that is left unwritten.
  // The copy is only as fresh as the last flush.
  if (lines_ && fd_ == STDOUT_FILENO) keep_held_line(lines_->held_line());
}

}  // namespace terminal
