/*
 * Output is in one of three states: held while it may still fit the screen, passed to `direct_`
 * when `rows_` is 0, or fed to the pager once `paging_` is set. write() moves from the first to
 * another through start_pager(). The caller has to end with finish(), since short text stays held
 * until then.
 */
#include "terminal/pager.h"

#include <algorithm>
#include <sstream>

namespace terminal {

std::vector<std::string> pager_command(const char* pager) {
  std::istringstream words(pager == nullptr ? "less -R" : pager);
  std::vector<std::string> command;
  for (std::string word; words >> word;) command.push_back(word);
  if (command.size() == 1 && command[0] == "cat") command.clear();
  return command;
}

PagedOutput::PagedOutput(std::function<void(std::string_view)> direct, int rows,
                         std::vector<std::string> command)
    : direct_(std::move(direct)), rows_(rows), command_(std::move(command)) {
  if (command_.empty()) rows_ = 0;
}

void PagedOutput::write(std::string_view text) {
  if (paging_) {
    // After a failed write, later text is dropped without an error.
    if (fed_) fed_ = pager_.write(text);
    return;
  }
  if (rows_ == 0) {
    direct_(text);
    return;
  }
  held_ += text;
  lines_ += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // With 3 rows the fourth line end starts the pager.
  if (lines_ > rows_) start_pager();
}

void PagedOutput::start_pager() {
  std::string error;
  if (!pager_.start(command_, &error)) {
    failure_ = "cannot start the pager " + command_[0] + ": " + error;
    rows_ = 0;  // the text goes to the terminal as it is
    direct_(held_);
  } else {
    paging_ = true;
    fed_ = pager_.write(held_);
  }
  held_.clear();
  held_.shrink_to_fit();
}

std::string PagedOutput::finish() {
  if (!paging_) {
    if (!held_.empty()) direct_(held_);
    held_.clear();
    return failure_;
  }
  paging_ = false;
  int status = pager_.finish();
  if (status == 0) return "";
  // Status 143, for example, reports signal 15.
  if (status > 128)
    return "pager " + command_[0] + ": killed by signal " + std::to_string(status - 128);
  return "pager " + command_[0] + ": exit status " + std::to_string(status);
}

}  // namespace terminal
