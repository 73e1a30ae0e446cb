// Fixtures for the tests of quorvine: user records, copies of the built
// program with their own settings, and one way to read a screen whether it
// is a terminal emulator's or an in-memory one.
#ifndef QUORVINE_TEST_SUPPORT_H_
#define QUORVINE_TEST_SUPPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quorvine/settings_block.h"
#include "terminal/screen.h"
#include "testing/pty_terminal.h"
#include "testing/temp_dir.h"

namespace quorvine {

struct TestUser {
  std::string name;  // written as is into the 36-byte field, then zeros
  uint16_t calls = 0;
  int32_t uploads = 0;
  int32_t downloads = 0;
};

// Returns one 1024-byte record; `filler` fills every byte not written.
std::string user_record(const TestUser& user, char filler = '\0');
std::string user_file(const std::vector<TestUser>& users);

// Copies the built program into `dir` as "quorvine" with `block` written
// into it; returns the copy's path.
std::string program_copy(const testing_support::TempDir& dir, const SettingsBlock& block);

// Returns the default block with the user file "USER.DAT" and the report
// "TOP10.BBS" of the directory the program runs in (`dir`), no append file.
SettingsBlock block_for(const testing_support::TempDir& dir);

// What a test reads from a screen: characters as code page 437 bytes, PC
// colours (0-15, backgrounds 0-7) and the cursor; columns and rows from 1.
class ScreenView {
 public:
  virtual ~ScreenView() = default;
  // Returns the characters of `row`, columns `from` to `to`.
  virtual std::string text(int row, int from = 1, int to = 80) const = 0;
  virtual int attribute(int column, int row) const = 0;
  virtual int cursor_column() const = 0;
  virtual int cursor_row() const = 0;
  virtual bool cursor_visible() const = 0;
  int fg(int column, int row) const { return attribute(column, row) & 15; }
  int bg(int column, int row) const { return (attribute(column, row) >> 4) & 7; }
};

// The screen of a program on a pseudo-terminal, as the emulator shows it.
class PtyView : public ScreenView {
 public:
  explicit PtyView(const testing_support::PtyProgram* program) : p_(program) {}
  std::string text(int row, int from = 1, int to = 80) const override;
  int attribute(int column, int row) const override;
  int cursor_column() const override { return p_->cursor_column(); }
  int cursor_row() const override { return p_->cursor_row(); }
  bool cursor_visible() const override { return p_->cursor_visible(); }

 private:
  const testing_support::PtyProgram* p_;
};

// The cells of an in-memory screen.
class MemoryView : public ScreenView {
 public:
  explicit MemoryView(const terminal::Screen* screen) : s_(screen) {}
  std::string text(int row, int from = 1, int to = 80) const override;
  int attribute(int column, int row) const override { return s_->cell(column, row).attribute; }
  int cursor_column() const override { return s_->cursor_column(); }
  int cursor_row() const override { return s_->cursor_row(); }
  bool cursor_visible() const override { return s_->cursor() != terminal::Cursor::kHidden; }

 private:
  const terminal::Screen* s_;
};

}  // namespace quorvine

#endif  // QUORVINE_TEST_SUPPORT_H_
