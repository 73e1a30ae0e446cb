/*
 * Reports commands as problems, passing over screen steps that carry none.
 */
#include "bbsview/display_check.h"

namespace bbsview {

void DisplayCheck::take(const DisplayCommand& c) {
  if (!c.command) return;
  if (!c.command->instead.empty()) {
    problems_({c.command->line, c.command->column, c.command->instead});
  }
  // A command that is not plain can so give two problems.
  if (c.command->plain) return;
  problems_({c.command->line, c.command->column, "the board carries out: " + c.command->name});
}

}  // namespace bbsview
