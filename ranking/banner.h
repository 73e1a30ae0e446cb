// The console banner of quorvine, the same at the top of the report run and
// of the install form.
#ifndef RANKING_BANNER_H_
#define RANKING_BANNER_H_

#include "platform/screen.h"

namespace ranking {

// Clears the screen, draws the six banner rows and leaves the cursor at
// column 1, row 8 in light green.
void show_banner(platform::Screen* screen);

}  // namespace ranking

#endif  // RANKING_BANNER_H_
