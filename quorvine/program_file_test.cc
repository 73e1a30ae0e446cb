/*
 * Runs the search for the settings block and its rewriting against the real built program. The
 * search tests work on an image in memory, whole, cut short or with altered headers. The write
 * tests put a copy in a scratch directory, set its mode, call write_block_into and then compare
 * the copy's bytes, mode bits and neighbours with what they were. One of them also runs the
 * rewritten copy, so that the block is seen to reach the report.
 */
#include "quorvine/program_file.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "platform/dos_error.h"
#include "quorvine/test_support.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"

namespace quorvine {
namespace {

using testing_support::read_file;
using testing_support::TempDir;

std::string built_program() { return read_file(BIN_QUORVINE); }

TEST(ProgramFile, FindsTheBlockInTheBuiltProgram) {
  std::string image = built_program();
  std::optional<size_t> at = find_block_offset(image);
  ASSERT_TRUE(at.has_value());
  SettingsBlock defaults = default_settings_block();
  EXPECT_EQ(0, std::memcmp(image.data() + *at, defaults.bytes.data(), kBlockSize));
}

TEST(ProgramFile, RefusesFilesWithoutExactlyOneBlock) {
  std::string image = built_program();
  // These 20 characters are shorter than an ELF header, so the search stops at its first read. The
  // 64-byte cut below holds a full header and gets as far as the check of the section header
  // table.
  EXPECT_FALSE(find_block_offset("not a program at all"));
  EXPECT_FALSE(find_block_offset(image.substr(0, 64)));  // header only, sections cut off

  // Give a second section the block's name: the block is then ambiguous.
  Elf64_Ehdr eh;
  std::memcpy(&eh, image.data(), sizeof eh);
  Elf64_Shdr sh;
  uint32_t name = 0;
  for (size_t i = 0; i < eh.e_shnum; ++i) {
    std::memcpy(&sh, image.data() + eh.e_shoff + i * sizeof sh, sizeof sh);
    // The block's section is recognised by its file offset. The type is checked too, because a
    // section without file contents may carry the same offset.
    if (find_block_offset(image) == sh.sh_offset && sh.sh_type == SHT_PROGBITS) name = sh.sh_name;
  }
  // Name offset 0 is the empty name, so 0 here means that the loop found no section.
  ASSERT_NE(0u, name);
  std::string twice = image;
  for (size_t i = 1; i < eh.e_shnum; ++i) {
    size_t at = eh.e_shoff + i * sizeof sh;
    std::memcpy(&sh, twice.data() + at, sizeof sh);
    if (sh.sh_type == SHT_PROGBITS && sh.sh_name != name) {
      // A section's name is an offset into the string table, so sharing the number is enough to
      // share the name, and the table itself stays as it is.
      sh.sh_name = name;
      std::memcpy(twice.data() + at, &sh, sizeof sh);
      break;
    }
  }
  EXPECT_FALSE(find_block_offset(twice));

  // Damaged headers never lead outside the file.
  std::mt19937 random(11);
  std::string damaged = image;
  for (int round = 0; round < 3000; ++round) {
    size_t places[4];
    for (size_t& at : places) {
      // About half of the places fall in the ELF header and the rest in the section header table,
      // the two parts whose offsets, sizes and counts steer the search. The fixed seed repeats the
      // same damage on each run.
      at = random() % 2 ? random() % sizeof eh : eh.e_shoff + random() % (eh.e_shnum * sizeof sh);
      damaged[at] = static_cast<char>(random());
    }
    std::optional<size_t> found = find_block_offset(damaged);
    if (found) {
      EXPECT_LE(*found + kBlockSize, damaged.size());
    }
    // Restoring from the untouched image keeps damage from piling up over the rounds, and is right
    // even where two of the four places were the same.
    for (size_t at : places) damaged[at] = image[at];
  }
}

TEST(ProgramFile, RewritesOnlyTheBlockAndTheNextRunUsesIt) {
  TempDir dir;
  SettingsBlock block = block_for(dir);
  block.set_text(kBbsName, "Harbour Lights");
  std::string copy = dir.file("quorvine");
  testing_support::write_file(copy, built_program());
  ASSERT_EQ(0, chmod(copy.c_str(), 0751));
  ASSERT_EQ(0, write_block_into(copy, block));

  std::string before = built_program();
  std::string after = read_file(copy);
  ASSERT_EQ(before.size(), after.size());
  size_t at = *find_block_offset(before);
  size_t first = std::string::npos, last = 0, count = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    if (first == std::string::npos) first = i;
    last = i;
    ++count;
  }
  EXPECT_GE(first, at);
  EXPECT_LT(last, at + kBlockSize);
  // Without any difference, first would still be npos and last 0, and both bounds above would
  // hold. This count is what proves that something was written.
  EXPECT_GT(count, 0u);
  EXPECT_EQ(0, std::memcmp(after.data() + at, block.bytes.data(), kBlockSize));
  struct stat st;
  ASSERT_EQ(0, stat(copy.c_str(), &st));
  EXPECT_EQ(0751u, st.st_mode & 07777);

  dir.write("USER.DAT", user_file({{"Ann Example", 3, 0, 0}}));
  testing_support::RunResult run = testing_support::run_in(dir.path(), copy, {});
  EXPECT_EQ(0, run.exit_code) << run.err;
  EXPECT_NE(std::string::npos, dir.read("TOP10.BBS").find("Top 10 Users on Harbour Lights"));
}

// The set-user-ID and set-group-ID bits are permission bits too: the copy
// that replaces the program keeps them, also when root hands it to the owner.
TEST(ProgramFile, KeepsTheSetIdBits) {
  TempDir dir;
  std::string copy = dir.file("quorvine");
  testing_support::write_file(copy, built_program());
  ASSERT_EQ(0, chmod(copy.c_str(), 06755));
  ASSERT_EQ(0, write_block_into(copy, block_for(dir)));
  struct stat st;
  ASSERT_EQ(0, stat(copy.c_str(), &st));
  EXPECT_EQ(06755u, st.st_mode & 07777);
}

TEST(ProgramFile, ReadOnlyOrUnknownFilesStayUnchanged) {
  TempDir dir;
  std::string copy = dir.file("quorvine");
  std::string image = built_program();
  testing_support::write_file(copy, image);
  ASSERT_EQ(0, chmod(copy.c_str(), 0555));
  SettingsBlock block = block_for(dir);
  // The owner's missing write bit alone decides this, so the result is 5 for root as well.
  EXPECT_EQ(5, write_block_into(copy, block));
  EXPECT_EQ(image, read_file(copy));

  std::string other = dir.file("notes.txt");
  testing_support::write_file(other, "just text");
  EXPECT_EQ(platform::kDosInvalidFormat, write_block_into(other, block));
  EXPECT_EQ("just text", read_file(other));
  EXPECT_EQ(2, write_block_into(dir.file("missing"), block));
  size_t entries = 0;  // no temporary copy is left behind
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists();
  // The two are the program copy and notes.txt; the attempt on the missing file must not create
  // it.
  EXPECT_EQ(2u, entries);
}

}  // namespace
}  // namespace quorvine
