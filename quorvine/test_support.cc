/*
 * Builds the input of the tests and reads back what a screen shows. Users become packed records,
 * records in a row become a user file, and a settings block is written into a copy of the program,
 * so the built one keeps its own. The two views answer in one form, so the same check can read
 * either kind of screen.
 */
#include "quorvine/test_support.h"

#include <sys/stat.h>

#include <stdexcept>

#include "quorvine/program_file.h"
#include "quorvine/user_table.h"

namespace quorvine {

std::string user_record(const TestUser& user, char filler) {
  // The filler goes in first and packing overwrites just the fields; the unset city still turns
  // its 36 bytes to zeros.
  std::string r(kRecordSize, filler);
  OpusUser packed;
  packed.name = user.name;
  packed.calls = user.calls;
  // A negative value wraps: -1 is stored as 0xFFFFFFFF.
  packed.uploads = static_cast<uint32_t>(user.uploads);
  packed.downloads = static_cast<uint32_t>(user.downloads);
  pack_opus_user(packed, reinterpret_cast<unsigned char*>(r.data()));
  return r;
}

std::string user_file(const std::vector<TestUser>& users) {
  std::string out;
  for (const TestUser& u : users) out += user_record(u);
  return out;
}

std::string program_copy(const testing_support::TempDir& dir, const SettingsBlock& block) {
  std::string path = dir.file("quorvine");
  testing_support::write_file(path, testing_support::read_file(BIN_QUORVINE));
  chmod(path.c_str(), 0755);
  if (write_block_into(path, block) != 0) throw std::runtime_error("cannot set the block");
  return path;
}

SettingsBlock block_for(const testing_support::TempDir& dir) {
  SettingsBlock block = default_settings_block();
  (void)dir;  // relative names, so that a long TMPDIR never cuts them
  block.set_text(kUserFile, "USER.DAT");
  block.set_text(kOutputFile, "TOP10.BBS");
  block.set_text(kAppendFile, "");
  return block;
}

std::string PtyView::text(int row, int from, int to) const {
  // Columns count from 1 and `to` is included: 5 to 8 becomes substr(4, 4).
  return p_->row_cp437(row).substr(static_cast<size_t>(from - 1),
                                   static_cast<size_t>(to - from + 1));
}

int PtyView::attribute(int column, int row) const { return p_->cell(column, row).pc_attribute(); }

std::string MemoryView::text(int row, int from, int to) const {
  return s_->row_text(row).substr(static_cast<size_t>(from - 1),
                                  static_cast<size_t>(to - from + 1));
}

}  // namespace quorvine
