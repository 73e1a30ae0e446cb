/*
 * Builds fake user records and a configured copy of the built program for tests, and cuts text out
 * of screens by 1-based columns. The block from block_for names the user file and report, and
 * program_copy writes such a block into the copied program.
 */
#include "ranking/test_support.h"

#include <sys/stat.h>

#include <stdexcept>

#include "ranking/program_file.h"

namespace ranking {

std::string user_record(const TestUser& user, char filler) {
  // Bytes outside the four written fields keep the filler, so a non-zero filler exposes code that
  // reads elsewhere.
  std::string r(1024, filler);
  std::string name = user.name.substr(0, 36);
  name.resize(36, '\0');
  r.replace(0, 36, name);
  // Writes the low byte first whatever the host's byte order: 1000 (0x03E8) becomes E8 03.
  auto put = [&r](size_t at, uint32_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) r[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(136, user.calls, 2);
  put(160, static_cast<uint32_t>(user.uploads), 4);
  put(164, static_cast<uint32_t>(user.downloads), 4);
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
  // Throwing stops the test before it can run a copy that lacks the requested settings.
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
  // Both ends are inclusive, so 3 to 5 becomes substr(2, 3).
  return p_->row_cp437(row).substr(static_cast<size_t>(from - 1),
                                   static_cast<size_t>(to - from + 1));
}

int PtyView::attribute(int column, int row) const { return p_->cell(column, row).pc_attribute(); }

std::string MemoryView::text(int row, int from, int to) const {
  return s_->row_text(row).substr(static_cast<size_t>(from - 1),
                                  static_cast<size_t>(to - from + 1));
}

}  // namespace ranking
