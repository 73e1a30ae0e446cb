// The start-up of the board interface unit: it empties the I/O error latch
// and, on its release day only, shows its version notice.
#ifndef DAILY_BBS_UNIT_H_
#define DAILY_BBS_UNIT_H_

#include <ctime>
#include <string>

#include "daily/io_latch.h"
#include "platform/console.h"

namespace daily {

// Returns the notice that the unit writes when started on `date` (empty on
// every day but its release day).
std::string start_notice(const std::tm& date);

// Starts the unit: clears `latch`, then writes today's notice, if any, to
// `console` and lets it stand for a second.
void start_bbs_unit(platform::Console& console, IoLatch* latch);

}  // namespace daily

#endif  // DAILY_BBS_UNIT_H_
