// Long output on a terminal goes through the user's pager, as git's does:
// text is held until it is longer than the screen, then the pager ($PAGER,
// "less -R" when unset) is started and given it all; shorter text goes
// straight to the terminal at the end. Not safe to share between threads.
#ifndef TERMINAL_PAGER_H_
#define TERMINAL_PAGER_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/piped_child.h"

namespace terminal {

// Returns the pager's command from the value of PAGER (`pager`, null when
// unset: "less -R"), split on blanks and run without a shell, so quotes
// and other shell syntax mean nothing; empty (no pager) when it is blank
// or "cat".
std::vector<std::string> pager_command(const char* pager);

class PagedOutput {
 public:
  // Text is held until it has more than `rows` lines, then goes to
  // `command`; rows 0 or an empty command give everything to `direct`.
  PagedOutput(std::function<void(std::string_view)> direct, int rows,
              std::vector<std::string> command);
  PagedOutput(const PagedOutput&) = delete;
  PagedOutput& operator=(const PagedOutput&) = delete;

  void write(std::string_view text);
  // Gives what is held to the terminal, or waits for the pager to end;
  // returns "" or why the pager failed ("pager less: exit status 2").
  std::string finish();

 private:
  void start_pager();

  std::function<void(std::string_view)> direct_;
  int rows_;
  std::vector<std::string> command_;
  std::string held_;
  int lines_ = 0;
  bool paging_ = false;
  bool fed_ = true;  // the pager still reads
  std::string failure_;
  platform::PipedChild pager_;
};

}  // namespace terminal

#endif  // TERMINAL_PAGER_H_
