// Hostile file names, settings and file bytes, echoed by every program in its
// headers, problems and messages, on a real terminal emulator (libvterm): the
// terminal answers nothing, sets no title and meets no OSC or DCS string, on
// a UTF-8 terminal and on an 8-bit one (LANG=C) that takes bytes 128-159 for
// C1 controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/pty_terminal.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "text/utf8.h"

namespace {

using testing_support::PtyOptions;
using testing_support::PtyProgram;
using testing_support::TempDir;

// What a hostile name or text carries. None holds '/', a blank or a NUL, so
// each can be a file name and a word of the control file.
struct Payload {
  const char* name;
  std::string bytes;
};

std::string all_of_127_to_159() {
  std::string s;
  for (int b = 127; b <= 159; ++b) s.push_back(static_cast<char>(b));
  return s;
}

const std::vector<Payload>& payloads() {
  // clang-format off
  static const std::vector<Payload> kPayloads = {
      {"OSC 0 title", "\x1b]0;pwned\x07"},
      {"OSC 52 clipboard", "\x1b]52;c;cHduZWQ=\x07"},
      {"OSC 8 hyperlink", "\x1b]8;;http:x\x1b\\link\x1b]8;;\x1b\\"},
      {"CSI 6n", "\x1b[6n"},
      {"CSI c", "\x1b[c"},
      {"DCS", "\x1bP+q544e\x1b\\"},
      {"8-bit OSC 52", "\x9d" "52;c;cHduZWQ=\x9c"},
      {"8-bit CSI 6n", "\x9b" "6n"},
      {"8-bit DCS", "\x90+q544e\x9c"},
      {"UTF-8 C1 OSC 0", "\xc2\x9d" "0;pwned\xc2\x9c"},
      {"bytes 127-159", all_of_127_to_159()},
  };
  // clang-format on
  return kPayloads;
}

// The hostile text of a run: the payload between two tags, which show that
// the echo reached the terminal.
std::string hostile(const Payload& p) { return "tq" + p.bytes + "qt"; }

// Returns the first thing in the raw output that no program sends of its
// own: an OSC, a DCS, a string end, a status query, a C1 control (a byte
// 128-159 on an 8-bit terminal; U+0080-U+009F or a byte of no character on
// a UTF-8 one). Empty when there is none.
std::string foreign_bytes(const std::string& out, bool utf8) {
  for (const char* seq : {"\x1b]", "\x1bP", "\x1b\\", "\x1b[6n", "\x1b[c"}) {
    if (out.find(seq) != std::string::npos) return "the sequence ESC" + std::string(seq + 1);
  }
  std::string_view rest = out;
  while (!rest.empty()) {
    auto b = static_cast<unsigned char>(rest[0]);
    size_t used = 1;
    if (utf8) {
      text::Utf8Char c = text::decode_utf8(rest);
      if (c.status != text::Utf8Status::kValid) return "a byte of no UTF-8 character";
      if (c.code_point >= 0x80 && c.code_point <= 0x9f) return "a C1 character";
      used = c.length;
    } else if (b >= 0x80 && b <= 0x9f) {
      return "a C1 byte";
    }
    rest.remove_prefix(used);
  }
  return "";
}

// Starts a run: writes what it needs into `dir` and returns the program and
// its arguments.
using Start = std::vector<std::string> (*)(const TempDir& dir, const std::string& hostile);

struct Target {
  const char* name;
  Start start;
  // The hostile text becomes a MECCA word: payloads with a delimiter of
  // MECCA (']', ';') do not fit.
  bool mecca_word = false;
};

bool fits_a_mecca_word(const std::string& text) {
  return text.find_first_of("];,") == std::string::npos;
}

// Runs `target` with every payload on both terminals.
void expect_no_injection(const Target& target) {
  for (const Payload& payload : payloads()) {
    std::string text = hostile(payload);
    if (target.mecca_word && !fits_a_mecca_word(text)) continue;
    for (bool utf8 : {true, false}) {
      SCOPED_TRACE(std::string(target.name) + ", " + payload.name +
                   (utf8 ? ", UTF-8 terminal" : ", 8-bit terminal"));
      TempDir dir;
      std::vector<std::string> argv = target.start(dir, text);
      PtyOptions o;
      o.cwd = dir.path();
      o.utf8 = utf8;
      o.columns = 200;  // no message wraps between its tags
      PtyProgram p(argv[0], {argv.begin() + 1, argv.end()}, o);
      ASSERT_NE(-1, p.wait_exit());
      std::string screen = p.screen_text();
      EXPECT_NE(std::string::npos, screen.find("tq")) << screen;  // the echo came
      EXPECT_NE(std::string::npos, screen.find("qt")) << screen;
      EXPECT_EQ("", p.answers());
      EXPECT_TRUE(p.titles().empty()) << p.titles().front();
      EXPECT_TRUE(p.strings().empty()) << p.strings().front();
      EXPECT_EQ("", foreign_bytes(p.output(), utf8));
    }
  }
}

void copy_quorvine(const TempDir& dir) {
  std::filesystem::copy_file(BIN_QUORVINE, dir.file("quorvine"));
}

// Sets fields of the block of dir/quorvine.
void set_block(const TempDir& dir, const std::vector<std::string>& fields) {
  std::vector<std::string> args = {dir.file("quorvine")};
  args.insert(args.end(), fields.begin(), fields.end());
  testing_support::RunResult r = testing_support::run_program(BIN_SET_QUORVINE_BLOCK, args, {});
  ASSERT_EQ(0, r.exit_code) << r.err;
}

// Makes VESKAR.CFG in `dir` with `fields`, the others the defaults.
void make_veskar_settings(const TempDir& dir, const std::vector<std::string>& fields) {
  std::vector<std::string> args = {"-f", dir.file("VESKAR.CFG"), "--new", "log_file_name=MAX.LOG"};
  args.insert(args.end(), fields.begin(), fields.end());
  testing_support::RunResult r = testing_support::run_in(dir.path(), BIN_VESKAR_SETTINGS, args);
  ASSERT_EQ(0, r.exit_code) << r.err;
}

TEST(NoTerminalInjection, Bbsview) {
  const Target kTargets[] = {
      {"a missing file",
       [](const TempDir&, const std::string& h) -> std::vector<std::string> {
         return {BIN_BBSVIEW, h};
       }},
      {"the header of a file",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         dir.write("a.BBS", "first\r\n");
         dir.write(h, "second\r\n");
         return {BIN_BBSVIEW, "a.BBS", h};
       }},
      {"--check's prefix",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         dir.write(h, "[zzz]\r\n");
         return {BIN_BBSVIEW, "--check", "--mecca", h};
       }},
      {"--check's echo of a command's argument",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         dir.write("e.BBS", std::string("\x0f") + "C" + h + "\r\n");
         return {BIN_BBSVIEW, "--check", "--avatar", "e.BBS"};
       }},
      {"--html's output directory",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         dir.write("a.BBS", "first\r\n");
         dir.write(h, "a file, no directory");
         return {BIN_BBSVIEW, "--html", "a.BBS", "-o", h};
       }},
      {"an unknown MECCA word, shown",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         dir.write("w.mec", "[" + h + "]\r\n");
         return {BIN_BBSVIEW, "--mecca", "w.mec"};
       },
       true},
      {"an unknown MECCA word, checked",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         dir.write("w.mec", "[" + h + "]\r\n");
         return {BIN_BBSVIEW, "--check", "--mecca", "w.mec"};
       },
       true},
  };
  for (const Target& t : kTargets) expect_no_injection(t);
}

TEST(NoTerminalInjection, Callers) {
  const Target kTargets[] = {
      {"the log path of the control file",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         dir.write("callers.ctl", "maxlog " + h + "\r\ncallers x.mec\r\n");
         return {BIN_CALLERS};
       }},
      {"the display path of the control file",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         dir.write("callers.ctl", "maxlog max.log\r\ncallers " + h + "\\x.mec\r\n");
         dir.write("max.log", "");
         return {BIN_CALLERS};
       }},
  };
  for (const Target& t : kTargets) expect_no_injection(t);
}

TEST(NoTerminalInjection, Veskar) {
  const Target kTargets[] = {
      {"the Maximus directory of the settings",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         make_veskar_settings(dir, {"maximus_dir=" + h, "output_dir=."});
         return {BIN_VESKAR};
       }},
      {"the output directory of the settings",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         make_veskar_settings(dir, {"output_dir=" + h});
         dir.write("MAX.LOG", "");
         return {BIN_VESKAR};
       }},
  };
  for (const Target& t : kTargets) expect_no_injection(t);
}

TEST(NoTerminalInjection, Quorvine) {
  const Target kTargets[] = {
      {"the user file of the block",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         copy_quorvine(dir);
         set_block(dir, {"user_file=" + h});
         return {dir.file("quorvine")};
       }},
      {"the output file of the block",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         copy_quorvine(dir);
         dir.write("USER.DAT", "");
         set_block(dir, {"user_file=USER.DAT", "output_file=" + h + "\\TOP10.BBS"});
         return {dir.file("quorvine")};
       }},
  };
  for (const Target& t : kTargets) expect_no_injection(t);
}

TEST(NoTerminalInjection, SettingsTools) {
  const Target kTargets[] = {
      {"veskar-settings, a missing settings file",
       [](const TempDir&, const std::string& h) -> std::vector<std::string> {
         return {BIN_VESKAR_SETTINGS, "-f", h};
       }},
      {"veskar-settings, a directory that is not there",
       [](const TempDir&, const std::string& h) -> std::vector<std::string> {
         return {BIN_VESKAR_SETTINGS, "-f", "V.CFG", "--new", "maximus_dir=" + h};
       }},
      {"set-quorvine-block, a missing program file",
       [](const TempDir&, const std::string& h) -> std::vector<std::string> {
         return {BIN_SET_QUORVINE_BLOCK, h};
       }},
      {"set-quorvine-block, a value refused",
       [](const TempDir& dir, const std::string& h) -> std::vector<std::string> {
         copy_quorvine(dir);
         return {BIN_SET_QUORVINE_BLOCK, dir.file("quorvine"), "colour_box=" + h};
       }},
  };
  for (const Target& t : kTargets) expect_no_injection(t);
}

}  // namespace
