// AVATAR, the display language of the board's .BBS files: the colour
// command shared by every display file that changes colour that way.
#ifndef PLATFORM_AVATAR_H_
#define PLATFORM_AVATAR_H_

#include <string>

namespace platform {

// Returns the AVATAR colour command for a PC text attribute: the bytes 22, 1
// and the attribute (its low 8 bits).
std::string avatar_colour(int attribute);

}  // namespace platform

#endif  // PLATFORM_AVATAR_H_
