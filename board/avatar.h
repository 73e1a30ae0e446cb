// AVATAR, the display language of the board's .BBS files: the colour
// command shared by every display file that changes colour that way.
#ifndef BOARD_AVATAR_H_
#define BOARD_AVATAR_H_

#include <string>

namespace board {

// The byte that escapes the attribute of a colour command.
constexpr char kAvatarEscape = 16;

// Returns the AVATAR colour command for a PC text attribute: the bytes 22, 1
// and the attribute (its low 8 bits); an attribute of 16 comes escaped as
// 22, 1, 16, 16.
std::string avatar_colour(int attribute);
// The same, appended to *out: for rows made in one buffer.
void append_avatar_colour(std::string* out, int attribute);

}  // namespace board

#endif  // BOARD_AVATAR_H_
