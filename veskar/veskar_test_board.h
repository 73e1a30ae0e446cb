// A scratch Maximus board for the end-to-end tests of veskar: the settings,
// the user file and log lines in the board's own layout, the program run in
// it with the clock set by libfaketime.
#ifndef VESKAR_VESKAR_TEST_BOARD_H_
#define VESKAR_VESKAR_TEST_BOARD_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/ansi.h"
#include "terminal/keyboard.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "veskar/settings.h"
#include "veskar/user_file.h"

namespace veskar::veskar_board {

inline constexpr char kNow[] = "2026-12-20 21:00:00";
inline const std::string kRule79(79, '\xc4');

inline std::string colour(int attribute) {
  return std::string{'\x16', '\x01', static_cast<char>(attribute)};
}

inline std::string call(const std::string& date, const std::string& time, const std::string& name,
                        int user) {
  return "+ " + date + " " + time + " MAX1 " + name +
         " calling (2400 baud, U#=" + std::to_string(user) + ")\r\n";
}
inline std::string line(const std::string& date, const std::string& time, const std::string& text) {
  return "= " + date + " " + time + " MAX1 " + text + "\r\n";
}
// A whole call block: the call line, a second line, the closing line, the empty line.
inline std::string block(const std::string& date, const std::string& on, const std::string& off,
                         const std::string& name, int user) {
  return call(date, on, name, user) + line(date, on, "Given 60 minutes") +
         line(date, off, name + " off-line. Calls=1, Len=1, Today=1") + "\r\n";
}

inline std::string user_bytes(std::string_view name, std::string_view location, int16_t calls,
                              std::string_view date) {
  UserRecord r;
  r.name = name;
  r.location = location;
  r.call_count = calls;
  r.last_call_date = date;
  return user_record_bytes(r);
}

class Board {
 public:
  Board() {
    s_.sysop_name = "Sys Op";
    s_.board_name = "Test BBS";
    s_.maximus_dir = dir_.path() + "\\max\\";
    s_.output_dir = dir_.path() + "/misc/";
    s_.log_file_name = "MAX.LOG";
    s_.callers_file_name = "TODAY";
    s_.userlist_file_name = "USERLIST";
    dir_.write("misc/.keep", "");
    // Bo Ek's record holds control bytes and a screen clear, as a caller may
    // type them.
    std::string bo = std::string("Bo") + static_cast<char>(terminal::kEscape) + "Ek";
    std::string lund = std::string("Lund") + terminal::ansi::kClearScreen;
    dir_.write("max/User.BBS", user_bytes("Ann Lee", "Oslo", 12, "20 Dec 26") +
                                   user_bytes(bo, lund, -1, "") +
                                   user_bytes("Sys Op", "Home", 999, "19 Dec 26"));
  }
  Settings& settings() { return s_; }
  const testing_support::TempDir& dir() const { return dir_; }
  void write_settings() {
    SettingsRecord raw = pack_settings(s_);
    dir_.write("VESKAR.CFG", std::string(reinterpret_cast<const char*>(raw.data()), raw.size()));
  }
  Settings saved() const {
    std::string bytes = dir_.read("VESKAR.CFG");
    SettingsRecord raw{};
    EXPECT_EQ(raw.size(), bytes.size());
    std::memcpy(raw.data(), bytes.data(), std::min(raw.size(), bytes.size()));
    return unpack_settings(raw);
  }
  // The options of run(): the board's directory, the clock set to `now`
  // (nullptr for the real clock).
  testing_support::RunOptions options(const char* now = kNow) const {
    testing_support::RunOptions o;
    o.cwd = dir_.path();
    if (now != nullptr) o.faketime = now;
    return o;
  }
  testing_support::RunResult run(const std::vector<std::string>& args = {},
                                 const char* now = kNow) {
    return testing_support::run_program(BIN_VESKAR, args, options(now));
  }
  std::string today() const { return dir_.read("misc/TODAY.BBS"); }

 private:
  testing_support::TempDir dir_;
  Settings s_;
};

inline std::string head(const std::string& title) {
  size_t left = (79 - title.size()) / 2, right = 79 - title.size() - left;
  std::string pad_l(left, ' '), pad_r(right, ' ');
  return "\x0c\r\n\r\n" + colour(15) + pad_l + title + pad_r + "\r\n" + colour(12) + pad_l +
         std::string(title.size(), '\xc4') + pad_r + "\r\n\r\n" + colour(10) +
         "User name                  User Location               LogOn      TimeOn  Times\r\n" +
         colour(2) + kRule79 + "\r\n";
}
inline constexpr char kTail[] = "\r\n\x01";

}  // namespace veskar::veskar_board

#endif  // VESKAR_VESKAR_TEST_BOARD_H_
