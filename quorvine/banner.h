// The console banner of quorvine, the same at the top of the report run and
// of the install form.
#ifndef QUORVINE_BANNER_H_
#define QUORVINE_BANNER_H_

#include "terminal/screen.h"

namespace quorvine {

// Clears the screen, draws the six banner rows and leaves the cursor at
// column 1, row 8 in light green.
void show_banner(terminal::Screen* screen);

}  // namespace quorvine

#endif  // QUORVINE_BANNER_H_
