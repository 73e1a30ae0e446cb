// The start-up of the board interface unit: it empties the I/O error latch
// and, on its release day only, shows its version notice.
#ifndef VESKAR_BBS_UNIT_H_
#define VESKAR_BBS_UNIT_H_

#include <ctime>
#include <string>

#include "terminal/console.h"
#include "veskar/io_latch.h"

namespace veskar {

// Returns the notice that the unit writes when started on `date` (empty on
// every day but its release day).
std::string start_notice(const std::tm& date);

// Starts the unit: clears `latch`, then writes today's notice, if any, to
// `console` and lets it stand for a second.
void start_bbs_unit(terminal::Console& console, IoLatch* latch);

}  // namespace veskar

#endif  // VESKAR_BBS_UNIT_H_
