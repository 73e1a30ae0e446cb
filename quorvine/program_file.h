// Finding the settings block in a program file and writing it back. Linux
// refuses to open a running executable for writing, so the block is written
// into a copy in the same directory that is renamed over the program file:
// every other byte, the length and the permission bits stay as they were.
#ifndef QUORVINE_PROGRAM_FILE_H_
#define QUORVINE_PROGRAM_FILE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "quorvine/settings_block.h"

namespace quorvine {

// Returns the file offset of the block in the ELF file `image`: the start of
// its one section named kBlockSection. Returns nothing when the file is no
// 64-bit little-endian ELF file, has no such section or more than one, or the
// section is too small or lies outside the file.
std::optional<size_t> find_block_offset(std::string_view image);
// Returns the block stored in the ELF file `image`, or nothing where
// find_block_offset finds none.
std::optional<SettingsBlock> block_in_image(std::string_view image);

// Writes `block` into the program file at `path`. Returns 0, or the DOS error
// number of the first failing step; the file is then unchanged. A file its
// owner may not write (read-only) or this user may not write gives 5,
// whoever runs the program; a file without exactly one block gives 11.
int write_block_into(const std::string& path, const SettingsBlock& block);
// As write_block_into, with the reason of a failure: the system's text,
// or kNoSettingsBlock.
platform::IoStatus write_block(const std::string& path, const SettingsBlock& block);

// The reason a file without exactly one block is refused (error 11).
constexpr char kNoSettingsBlock[] = "holds no single settings block";

// The reason a save is refused when the program file is no longer the one
// this run started from (another install saved over it meanwhile).
constexpr char kProgramFileReplaced[] =
    "the program file changed while the form was open; run install again";

// Writes `block` into this program's own file. Refuses, with
// kProgramFileReplaced, a file that is no longer the one this run started
// from: writing this run's copy would undo what replaced it.
platform::IoStatus write_settings_block(const SettingsBlock& block);

// Returns why a save of the block into this program's own file cannot
// succeed, as far as it can be told before one is tried: the file is
// read-only, this user may not write it, or the copy cannot be made in its
// directory; Ok otherwise.
platform::IoStatus check_settings_block_writable();

// Removes the copies of this program's file that installs killed between
// writing and renaming them left beside it, those of runs no longer there.
void remove_orphaned_program_copies();

}  // namespace quorvine

#endif  // QUORVINE_PROGRAM_FILE_H_
