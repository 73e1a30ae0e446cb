// Fixtures for the tests of quorvine: user records, copies of the built
// program with their own settings, and a terminal emulator that reads what
// the program showed.
#ifndef RANKING_TEST_SUPPORT_H_
#define RANKING_TEST_SUPPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/temp_dir.h"
#include "ranking/settings_block.h"

namespace ranking {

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

// Returns the default block with the three paths in `dir` and no append file.
SettingsBlock block_for(const testing_support::TempDir& dir);

// An 80 x 25 terminal emulator fed with what a program wrote.
class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void feed(std::string_view bytes);
  // Returns the characters of `row` (1-25), columns `from` to `to`, as code
  // page 437 bytes where the glyph has one.
  std::string text(int row, int from = 1, int to = 80) const;
  // Returns the PC colour (0-15) of the character and of the background.
  int fg(int column, int row) const;
  int bg(int column, int row) const;
  int cursor_row() const;
  int cursor_column() const;
  bool cursor_visible() const { return cursor_visible_; }

  bool cursor_visible_ = true;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace ranking

#endif  // RANKING_TEST_SUPPORT_H_
