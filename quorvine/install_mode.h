// The install mode: a form below the console banner that shows the fifteen
// settings of the block, lets the sysop pick one with the arrow keys (or the
// letters H and P, which arrive as the same codes) and edit it with Enter,
// and on Esc asks whether to save the block into the program file.
#ifndef QUORVINE_INSTALL_MODE_H_
#define QUORVINE_INSTALL_MODE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process.h"
#include "quorvine/settings_block.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"

namespace quorvine {

// Writes the block into the program file; returns 0 or a DOS error number.
using BlockSaver = std::function<int(const SettingsBlock&)>;

constexpr int kFormFields = kSettingCount;

// Returns the text of form field `number` (1-15) as the form shows it:
// texts unchanged, numbers in decimal.
std::string field_value(const SettingsBlock& block, int number);

// Returns the number that `line` begins with (after blanks); the rest of the
// line, from the first blank behind the number, is ignored. Returns nothing
// when the line begins with no signed 16-bit decimal number.
std::optional<int16_t> parse_number(std::string_view line);

// Runs the form below the banner on `screen`, the save question and the last
// screen; edits `settings`. A `notice` that is not empty (why a save cannot
// succeed) stands on the form from the start, in light red. Returns kOk, or kFailure when the save failed or
// the keys ended (keys->ended(): the run ends for it, nothing saved).
// The form reads the keys one character at a time, as the PC gave them: an
// arrow key is a 0 and then its scan code.
platform::ExitCode install_mode(terminal::Screen* screen, SettingsBlock* settings,
                                terminal::KeySource* keys, const BlockSaver& save,
                                std::string_view notice = {});

}  // namespace quorvine

#endif  // QUORVINE_INSTALL_MODE_H_
