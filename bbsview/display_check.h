// What --check says of a display file: every command the board would carry
// out beyond colours, blink, repeats, clear screen and the closing pause is
// a problem, at the line and column where it stands. A consumer of the
// decoder's commands (display_decoder.h) beside the screen's.
#ifndef BBSVIEW_DISPLAY_CHECK_H_
#define BBSVIEW_DISPLAY_CHECK_H_

#include "bbsview/display_decoder.h"
#include "bbsview/mecca_compiler.h"

namespace bbsview {

class DisplayCheck : public DisplaySink {
 public:
  explicit DisplayCheck(const ProblemSink& problems) : problems_(problems) {}
  void take(const DisplayCommand& c) override;

 private:
  const ProblemSink& problems_;
};

}  // namespace bbsview

#endif  // BBSVIEW_DISPLAY_CHECK_H_
