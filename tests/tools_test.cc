// The settings tools and the generators as a sysop or a script uses them:
// veskar-settings against the bytes the setup form writes, set-quorvine-block
// printing, setting and copying a block (--from), the generators' refusal to
// overwrite, and the README's first-run example as printed.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "quorvine/program_file.h"
#include "quorvine/settings_block.h"
#include "testing/pty_terminal.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "veskar/settings.h"

namespace {

using testing_support::read_file;
using testing_support::RunResult;
using testing_support::TempDir;

// The program runs with the temporary directory as its working directory, so bare names such as
// VESKAR.CFG, TEXT or FILE in the tests mean files there. This overload takes the TempDir itself
// and sets nothing but the input; tests that also need a fixed clock call testing_support::run_in
// directly.
RunResult run_in(const TempDir& dir, const std::string& program,
                 const std::vector<std::string>& args, const std::string& input = "") {
  return testing_support::run_in(dir.path(), program, args, {.input = input});
}

// The arguments go through unchanged. With an empty list the tool prints the settings as
// FIELD=VALUE lines, which the tests use to look at what was stored.
RunResult settings_tool(const TempDir& dir, const std::vector<std::string>& args) {
  return run_in(dir, BIN_VESKAR_SETTINGS, args);
}

// Returns the lines of `text` as arguments, each without its line end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Text after the last '\n' is dropped. For "a=1\nb=2\n" the loop pushes "a=1" (end 3, start 4)
  // and "b=2" (end 7, start 8), then finds no further end, so no empty last argument reaches a
  // tool.
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A board directory with the directories the settings below name.
void make_board(const TempDir& dir) {
  // The log has to lie under max, because the settings give max as the Maximus directory and
  // LOG.TXT as a bare file name. With out there as well, a run that names both directories has
  // nothing to warn about.
  dir.write("max/LOG.TXT", "");
  std::filesystem::create_directories(dir.file("out"));
}

TEST(VeskarSettings, WritesTheBytesOfTheFormAndPrintsWhatItTakesBack) {
  // The setup form of a first run, asked for by /SETUP and driven from a pipe.
  TempDir form;
  make_board(form);
  // Each \r ends one answer. The seven answers come in the order of the seven fields passed to the
  // tool further down, and the last y has no \r after it. The blanks around the board name are
  // typed on purpose, to compare how both ways treat them.
  RunResult r = testing_support::run_in(
      form.path(), BIN_VESKAR, {"/SETUP"},
      {.faketime = "2026-03-15 10:30:00",
       .input = "Ann Sysop\r  Harbour Lights  \rmax\rLOG.TXT\rout\rTODAY2\rUL\ry"});
  ASSERT_EQ(0, r.exit_code) << r.err;

  TempDir dir;
  make_board(dir);
  // These are the values typed into the form, blanks included and max and out without a separator,
  // so any difference in trimming or completing them shows in the byte comparison.
  r = settings_tool(dir, {"--new", "sysop_name=Ann Sysop", "board_name=  Harbour Lights  ",
                          "maximus_dir=max", "log_file_name=LOG.TXT", "output_dir=out",
                          "callers_file_name=TODAY2", "userlist_file_name=UL"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("", r.err) << "both directories are there: no warning";
  const std::string made = dir.read("VESKAR.CFG");
  EXPECT_EQ(form.read("VESKAR.CFG"), made) << "byte for byte as the form wrote it";

  r = settings_tool(dir, {});
  ASSERT_EQ(0, r.exit_code) << r.err;
  // The output shows the stored form of the values: the board name has lost its outer blanks, max
  // and out have gained a backslash, and log_offset, which was not given, is 0.
  EXPECT_EQ(
      "sysop_name=Ann Sysop\nboard_name=Harbour Lights\nmaximus_dir=max\\\n"
      "log_file_name=LOG.TXT\noutput_dir=out\\\ncallers_file_name=TODAY2\n"
      "userlist_file_name=UL\nlog_offset=0\n",
      r.out);
  // Fed back, the printed lines change nothing.
  ASSERT_EQ(0, settings_tool(dir, lines_of(r.out)).exit_code);
  // This also shows that storing is repeatable: "max\" gets no second separator when it is given
  // again.
  EXPECT_EQ(made, dir.read("VESKAR.CFG"));

  // A set keeps every other field and the bytes behind the record.
  dir.write("VESKAR.CFG", made + "TAIL");
  // A directory that does not exist is only warned about: the exit code stays 0 and the value is
  // stored. Since /srv/x is written with slashes, it is completed with a slash, where the bare
  // name out got a backslash.
  r = settings_tool(dir, {"-f", dir.file("VESKAR.CFG"), "log_offset=-5", "output_dir=/srv/x"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("veskar-settings: warning: directory /srv/x/ not found (kept)\n", r.err);
  std::string after = dir.read("VESKAR.CFG");
  // Comparing everything from the end of the record on also fixes the file's length. A file
  // shorter than one record would make substr throw here, before the memcpy below reads from it.
  EXPECT_EQ("TAIL", after.substr(veskar::kSettingsRecordSize));
  veskar::SettingsRecord raw;
  std::memcpy(raw.data(), after.data(), raw.size());
  veskar::Settings s = veskar::unpack_settings(raw);
  EXPECT_EQ(-5, s.log_offset);
  EXPECT_EQ("/srv/x/", s.output_dir) << "the separator typed";
  EXPECT_EQ("Harbour Lights", s.board_name);

  // --new --force starts again from the defaults, one record long.
  ASSERT_EQ(0, settings_tool(dir, {"--new", "--force"}).exit_code);
  veskar::SettingsRecord defaults = veskar::pack_settings(veskar::default_settings());
  // The whole file is compared, so the TAIL bytes written earlier must be gone too; a plain set
  // would have kept them.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(defaults.data()), defaults.size()),
            dir.read("VESKAR.CFG"));
}

TEST(VeskarSettings, RefusesWhatTheFormWouldNotTakeAndChangesNothing) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* err;  // how the line on standard error begins
  };
  // The length cases are one character over the limit: 36 for 35, 9 for 8 and 41 for 40.
  // 2147483648 is one more than a signed 32-bit number holds. Exit code 2 stands for arguments
  // that are wrong in themselves, 1 for arguments that fail because of the state of a file.
  const Case kCases[] = {
      {{"sysop_name=" + std::string(36, 'x')}, 2, "sysop_name takes at most 35 characters"},
      {{"callers_file_name=TOOLONGER"}, 2, "callers_file_name takes at most 8 characters"},
      {{"maximus_dir=" + std::string(41, 'd')}, 2, "maximus_dir takes at most 40 characters"},
      {{"log_offset=12x"}, 2, "log_offset takes a whole number"},
      {{"log_offset=2147483648"}, 2, "log_offset takes a whole number"},
      {{"colour=3"}, 2, "no field colour"},
      {{"sysop_name"}, 2, "unknown argument sysop_name"},
      {{"--force"}, 2, "--force goes with --new"},
      {{"-f"}, 2, "-f needs a FILE"},
      {{"--new"}, 1, "VESKAR.CFG: already there; --force replaces it"},
      {{"-f", "OTHER.CFG"}, 1, "OTHER.CFG: No such file or directory (--new makes one)"},
      {{"-f", "OTHER.CFG", "board_name=x"},
       1,
       "OTHER.CFG: No such file or directory (--new makes one)"},
      {{"-f", "SHORT.CFG"}, 1, "SHORT.CFG: shorter than one settings record"},
      {{"-f", "SHORT.CFG", "board_name=x"}, 1, "SHORT.CFG: shorter than one settings record"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args[0]);
    TempDir dir;
    // Each case starts in a new directory with a valid VESKAR.CFG, which is what the plain --new
    // case must run into. SHORT.CFG holds five bytes, and OTHER.CFG is left out so that the cases
    // naming it find nothing.
    ASSERT_EQ(0, settings_tool(dir, {"--new"}).exit_code);
    dir.write("SHORT.CFG", "short");
    std::string before = dir.read("VESKAR.CFG");
    RunResult r = settings_tool(dir, c.args);
    EXPECT_EQ(c.exit_code, r.exit_code);
    // rfind with position 0 can match only at the start, so this is a prefix test: the table gives
    // the beginning of the message and the rest of the line is free.
    EXPECT_EQ(0u, r.err.rfind(std::string("veskar-settings: ") + c.err, 0)) << r.err;
    EXPECT_EQ(1, std::count(r.err.begin(), r.err.end(), '\n')) << "one line: " << r.err;
    EXPECT_EQ("", r.out);
    EXPECT_EQ(before, dir.read("VESKAR.CFG"));
    EXPECT_EQ("short", dir.read("SHORT.CFG"));
    // Setting a field in a file that is not there must not create it; only --new may.
    EXPECT_FALSE(dir.exists("OTHER.CFG"));
  }
}

// The lock of veskar: a set waits for a run that holds the file, then gives up.
TEST(VeskarSettings, TakesTurnsWithARunOfVeskar) {
  TempDir dir;
  ASSERT_EQ(0, settings_tool(dir, {"--new"}).exit_code);
  std::string before = dir.read("VESKAR.CFG");
  testing_support::PtyOptions o;
  o.cwd = dir.path();
  testing_support::PtyProgram form(BIN_VESKAR, {"/SETUP"}, o);
  // Waiting for the form's text makes sure that veskar is up and holds the file before the tool
  // tries. Without it the set could come first and succeed.
  ASSERT_TRUE(form.wait_for_text("Kelbo Urvind")) << form.screen_text();
  RunResult r = settings_tool(dir, {"board_name=Meanwhile"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("veskar-settings: VESKAR.CFG: Locked by another process\n", r.err);
  EXPECT_EQ(before, dir.read("VESKAR.CFG"));
  ASSERT_TRUE(form.send("\x03"));
  // The \x03 is Ctrl-C, so the form ends as if by SIGINT, 128 + 2 = 130. Waiting for the exit also
  // comes before the last set, which needs the lock released.
  EXPECT_EQ(128 + SIGINT, form.wait_exit());
  EXPECT_EQ(0, settings_tool(dir, {"board_name=Afterwards"}).exit_code);
}

// Returns a copy of the built quorvine at `name` in `dir`.
std::string quorvine_copy(const TempDir& dir, const std::string& name) {
  std::filesystem::copy_file(BIN_QUORVINE, dir.file(name));
  // The mode is set outright, so the copy can be written and run whatever mode the built file has.
  // copy_file throws if the target exists, so a name can be used only once in a directory.
  std::filesystem::permissions(dir.file(name), std::filesystem::perms(0755));
  return dir.file(name);
}

// Empty when no block is found; a caller that dereferences the result must know that the file
// holds one.
std::optional<size_t> block_at(const std::string& program) {
  return quorvine::find_block_offset(read_file(program));
}

TEST(SetQuorvineBlock, PrintsSetsAndCopiesAnOldBlockIntoANewBuild) {
  TempDir dir;
  std::string old_build = quorvine_copy(dir, "old");
  RunResult r = run_in(dir, BIN_SET_QUORVINE_BLOCK, {old_build});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(
      "bbs_name=Vardeloon Opus\nexcluded_user=Kelbo Urvind\n"
      "append_file=D:\\OPUS\\MISC\\EDTORIAL.BBS\nuser_file=D:\\OPUS\\USER.DAT\n"
      "output_file=D:\\OPUS\\MISC\\TOP10.BBS\ncolour_header=15\ncolour_underline=12\n"
      "colour_box=3\ncolour_titles=27\ncolour_top_caller=10\ncolour_top_uploader=10\n"
      "colour_top_downloader=12\ncolour_others=7\ncolour_totals=9\ncolour_final_prompt=14\n",
      r.out);

  // The three values cover a text, an empty text and a negative number. An empty value is a valid
  // setting for a text field, while a number field refuses it.
  ASSERT_EQ(0, run_in(dir, BIN_SET_QUORVINE_BLOCK,
                      {old_build, "bbs_name=Harbour Lights", "user_file=", "colour_box=-300"})
                   .exit_code);
  RunResult old_settings = run_in(dir, BIN_SET_QUORVINE_BLOCK, {old_build});
  std::vector<std::string> lines = lines_of(old_settings.out);
  // The indices used from here on follow the printed order: 0 is bbs_name, 3 user_file, 7
  // colour_box and 13 colour_totals.
  ASSERT_EQ(15u, lines.size());
  EXPECT_EQ("bbs_name=Harbour Lights", lines[0]);
  EXPECT_EQ("user_file=", lines[3]);
  EXPECT_EQ("colour_box=-300", lines[7]);
  // Fed back, the printed lines change nothing.
  std::string saved = read_file(old_build);
  std::vector<std::string> back = {old_build};
  back.insert(back.end(), lines.begin(), lines.end());
  ASSERT_EQ(0, run_in(dir, BIN_SET_QUORVINE_BLOCK, back).exit_code);
  EXPECT_EQ(saved, read_file(old_build));

  // The upgrade: a new build takes the old block whole, then the fields given.
  std::string new_build = quorvine_copy(dir, "new");
  std::string fresh = read_file(new_build);
  r = run_in(dir, BIN_SET_QUORVINE_BLOCK, {new_build, "--from", old_build, "colour_totals=1"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  // Only this line differs from the old build's settings, since a field given beside --from is
  // applied over the copied block.
  lines[13] = "colour_totals=1";
  EXPECT_EQ(lines, lines_of(run_in(dir, BIN_SET_QUORVINE_BLOCK, {new_build}).out));
  std::string upgraded = read_file(new_build);
  ASSERT_EQ(fresh.size(), upgraded.size());
  // The offset splits both images into the part before the block, the kBlockSize bytes of the
  // block and the part behind it. The outer parts must equal the fresh build, so the upgrade
  // cannot have carried over old program code. The size check above has to hold for the two tails
  // to be comparable.
  size_t at = *block_at(new_build);
  EXPECT_EQ(fresh.substr(0, at), upgraded.substr(0, at));
  EXPECT_EQ(fresh.substr(at + quorvine::kBlockSize), upgraded.substr(at + quorvine::kBlockSize));
  EXPECT_EQ(saved, read_file(old_build)) << "the old build is only read";
}

TEST(SetQuorvineBlock, FailuresSayWhyAndChangeNothing) {
  struct Case {
    std::vector<std::string> args;  // after the program file
    int exit_code;
    const char* err;  // after "set-quorvine-block: "
  };
  // 40000 lies above the 16-bit limit of 32767, and the texts are one character too long, 51 for
  // 50 and 37 for 36. As with veskar-settings, 2 is for bad arguments and 1 for a file that cannot
  // serve.
  const Case kCases[] = {
      {{"colour_box=40000"}, 2, "colour_box takes a number from -32768 to 32767, not '40000'"},
      {{"colour_box="}, 2, "colour_box takes a number from -32768 to 32767, not ''"},
      {{"bbs_name=" + std::string(51, 'x')}, 2, "bbs_name holds at most 50 characters"},
      {{"excluded_user=" + std::string(37, 'x')}, 2, "excluded_user holds at most 36 characters"},
      {{"colour=1"}, 2, "no field colour (see set-quorvine-block --help)"},
      {{"bbs_name"}, 2, "expected FIELD=VALUE, not 'bbs_name'"},
      {{"--from"}, 2, "--from needs the OLD program file"},
      {{"--to", "x"}, 2, "unknown option --to (see set-quorvine-block --help)"},
      {{"--from", "TEXT"}, 1, "TEXT: holds no settings block of quorvine"},
      {{"--from", "MISSING"}, 1, "MISSING: No such file or directory"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args[0]);
    TempDir dir;
    std::string program = quorvine_copy(dir, "quorvine");
    dir.write("TEXT", "not a program\n");
    std::string before = read_file(program);
    std::vector<std::string> args = {program};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = run_in(dir, BIN_SET_QUORVINE_BLOCK, args);
    EXPECT_EQ(c.exit_code, r.exit_code);
    // Unlike the veskar-settings cases, the whole of standard error is compared, so the table must
    // hold each message to its last character.
    EXPECT_EQ(std::string("set-quorvine-block: ") + c.err + "\n", r.err);
    EXPECT_EQ(before, read_file(program));
  }
  // The program file itself: missing, no program, or read-only.
  TempDir dir;
  dir.write("TEXT", "not a program\n");
  RunResult r = run_in(dir, BIN_SET_QUORVINE_BLOCK, {"TEXT"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("set-quorvine-block: TEXT: holds no settings block of quorvine\n", r.err);
  std::string program = quorvine_copy(dir, "quorvine");
  // Mode 0555 takes away the write permission that quorvine_copy gave, and leaves the file
  // readable, so the block can still be found and only the writing fails.
  std::filesystem::permissions(program, std::filesystem::perms(0555));
  std::string before = read_file(program);
  r = run_in(dir, BIN_SET_QUORVINE_BLOCK, {program, "bbs_name=x"});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_EQ("set-quorvine-block: " + program +
                ": cannot be written: Access denied (read-only, or not this user's to write)\n",
            r.err);
  EXPECT_EQ(before, read_file(program));
}

TEST(Generators, RefuseToOverwriteAFileUnlessForced) {
  struct Case {
    const char* program;
    std::vector<std::string> args;  // FILE stands for the file made
  };
  // FILE is passed literally and becomes the name of the file. It stands after an option, first or
  // last, depending on how each generator takes its arguments.
  const Case kCases[] = {
      {BIN_MAKE_SAMPLE_BOARD, {"--log", "FILE", "--calls", "3"}},
      {BIN_MAKE_MAXIMUS_USERS, {"FILE", "3"}},
      {BIN_MAKE_OPUS_USERS, {"3", "FILE"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.program);
    TempDir dir;
    ASSERT_EQ(0, run_in(dir, c.program, c.args).exit_code);
    EXPECT_NE("<missing>", dir.read("FILE"));
    // The generated file is replaced by other text because a second run might write the same bytes
    // again, and an overwrite would then go unnoticed.
    dir.write("FILE", "the sysop's own");
    RunResult r = run_in(dir, c.program, c.args);
    EXPECT_EQ(1, r.exit_code);
    // Messages begin with the program's name without its directory: "/b/make-x" gives "make-x".
    // Without a slash, rfind returns npos, npos + 1 wraps to 0 and the whole name is kept.
    const std::string name = std::string(c.program).substr(std::string(c.program).rfind('/') + 1);
    EXPECT_EQ(name + ": FILE: already there; --force overwrites it\n", r.err);
    EXPECT_EQ("the sysop's own", dir.read("FILE"));
    std::vector<std::string> forced = c.args;
    forced.push_back("--force");
    r = run_in(dir, c.program, forced);
    EXPECT_EQ(0, r.exit_code) << r.err;
    EXPECT_NE("the sysop's own", dir.read("FILE"));
  }
}

// The first-run example of the README's "Setting up a board", run as printed in a board
// directory laid out as its comment says.
TEST(Readme, TheFirstRunPipeExampleWorksAsPrinted) {
  std::ifstream readme(SOURCE_DIR "/README.md");
  ASSERT_TRUE(readme) << "README.md";
  std::vector<std::string> examples;
  for (std::string line; std::getline(readme, line);) {
    // An example is a line of an indented code block, four blanks and then printf, that pipes into
    // veskar. substr(4) removes the indent and leaves the command as a reader would type it.
    if (line.rfind("    printf '", 0) == 0 && line.find("| veskar") != std::string::npos) {
      examples.push_back(line.substr(4));
    }
  }
  // Exactly one match is required: with none, examples[0] below would not exist, and with two it
  // would be unclear which is tested. Rewording the README's example can therefore fail this test.
  ASSERT_EQ(1u, examples.size());
  TempDir dir;
  dir.write("max/MAX.LOG", "");
  std::filesystem::create_directories(dir.file("misc"));
  std::string bin = std::filesystem::path(BIN_VESKAR).parent_path().string();
  // The directory of the built veskar is put in front of PATH, so the bare name in the example
  // finds this build. PATH is set in the same shell command, before the example, and so holds for
  // every part of its pipe.
  RunResult r = testing_support::run_in(dir.path(), "/bin/sh",
                                        {"-c", "PATH='" + bin + "':\"$PATH\"; " + examples[0]},
                                        {.faketime = "2026-03-15 10:30:00"});
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("", r.err);
  EXPECT_EQ(std::string::npos, r.out.find("not found!"));
  // The list in misc shows that the run went on past storing the settings and did its work. The
  // settings themselves are then read back with the tool, which shows both directories completed
  // with a backslash.
  EXPECT_TRUE(dir.exists("misc/TODAY.BBS"));
  RunResult printed = settings_tool(dir, {});
  EXPECT_NE(std::string::npos, printed.out.find("maximus_dir=max\\\n")) << printed.out;
  EXPECT_NE(std::string::npos, printed.out.find("output_dir=misc\\\n")) << printed.out;
}

}  // namespace
