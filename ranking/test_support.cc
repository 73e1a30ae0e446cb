#include "ranking/test_support.h"

#include <sys/stat.h>
#include <vterm.h>

#include <cstring>
#include <stdexcept>

#include "platform/console.h"
#include "ranking/program_file.h"

namespace ranking {

std::string user_record(const TestUser& user, char filler) {
  std::string r(1024, filler);
  std::string name = user.name.substr(0, 36);
  name.resize(36, '\0');
  r.replace(0, 36, name);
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
  if (write_block_into(path, block) != 0) throw std::runtime_error("cannot set the block");
  return path;
}

SettingsBlock block_for(const testing_support::TempDir& dir) {
  SettingsBlock block = default_settings_block();
  block.set_text(kUserFile, dir.file("USER.DAT"));
  block.set_text(kOutputFile, dir.file("TOP10.BBS"));
  block.set_text(kAppendFile, "");
  return block;
}

struct Terminal::Impl {
  VTerm* vt;
  VTermScreen* screen;
};

namespace {

// PC colour numbers of the ANSI colours 0-7.
constexpr int kPcOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int settermprop(VTermProp prop, VTermValue* val, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Terminal*>(user)->cursor_visible_ = val->boolean;
  return 1;
}

int pc_colour(VTermScreen* screen, VTermColor c) {
  (void)screen;
  if (!VTERM_COLOR_IS_INDEXED(&c) || c.indexed.idx >= 16) return -1;
  return kPcOf[c.indexed.idx % 8] + (c.indexed.idx >= 8 ? 8 : 0);
}

// Returns the code page 437 byte that shows as `cp`, or '?' for none.
char cp437_of(uint32_t cp) {
  if (cp < 128) return static_cast<char>(cp);
  static std::string table[256];
  if (table[255].empty()) {
    for (int b = 0; b < 256; ++b) table[b] = platform::cp437_to_utf8(std::string(1, static_cast<char>(b)));
  }
  std::string utf8;
  if (cp < 0x800) {
    utf8 = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
  } else {
    utf8 = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
  }
  for (int b = 128; b < 256; ++b) {
    if (table[b] == utf8) return static_cast<char>(b);
  }
  return '?';
}

VTermScreenCell cell_at(VTermScreen* screen, int column, int row) {
  VTermScreenCell cell;
  VTermPos pos{row - 1, column - 1};
  vterm_screen_get_cell(screen, pos, &cell);
  return cell;
}

}  // namespace

Terminal::Terminal() : impl_(new Impl) {
  impl_->vt = vterm_new(25, 80);
  vterm_set_utf8(impl_->vt, 1);
  impl_->screen = vterm_obtain_screen(impl_->vt);
  static VTermScreenCallbacks callbacks;
  std::memset(&callbacks, 0, sizeof callbacks);
  callbacks.settermprop = settermprop;
  vterm_screen_set_callbacks(impl_->screen, &callbacks, this);
  vterm_screen_reset(impl_->screen, 1);
}

Terminal::~Terminal() {
  vterm_free(impl_->vt);
  delete impl_;
}

void Terminal::feed(std::string_view bytes) {
  vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

std::string Terminal::text(int row, int from, int to) const {
  std::string out;
  for (int c = from; c <= to; ++c) {
    VTermScreenCell cell = cell_at(impl_->screen, c, row);
    out += cell.chars[0] == 0 ? ' ' : cp437_of(cell.chars[0]);
  }
  return out;
}

int Terminal::fg(int column, int row) const {
  return pc_colour(impl_->screen, cell_at(impl_->screen, column, row).fg);
}

int Terminal::bg(int column, int row) const {
  return pc_colour(impl_->screen, cell_at(impl_->screen, column, row).bg);
}

int Terminal::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.row + 1;
}

int Terminal::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.col + 1;
}

}  // namespace ranking
