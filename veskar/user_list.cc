/*
 * Builds the user list as text with colour codes and writes it to a display file. write_user_list
 * creates the file, sends the head, a row for each record it can read and the tail, and then
 * commits, so the previous list stays until that last step succeeds. A file that cannot be created
 * ends the run through bad_output, a failed commit as a runtime error.
 */
#include "veskar/user_list.h"

#include <utility>

#include "board/avatar.h"
#include "board/caller_text.h"
#include "platform/display_file.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "veskar/callers_list.h"
#include "veskar/text_format.h"

namespace veskar {
namespace {

constexpr char kHorizontal = static_cast<char>(196);
constexpr char kColumnHeader[] =
    "User name                       User location                   LastOn    Times";

// A text cut to 30 columns, then full stops in colour 6 to fill them.
std::string dotted(std::string_view text, int attribute) {
  // The cut keeps the subtraction below from going under zero: "Bo Ek" gets 25 stops, a text of 30
  // none.
  std::string cut = board::blank_controls(text.substr(0, 30));
  return board::avatar_colour(attribute) + cut + board::avatar_colour(6) +
         std::string(30 - cut.size(), '.');
}

}  // namespace

std::string user_list_head(std::string_view board_name) {
  std::string out = "\x0c\r\n" + title_lines(std::string(board_name) + " User List");
  out += "\r\n";
  out += board::avatar_colour(15) + kColumnHeader + "\r\n";
  out += board::avatar_colour(14) + std::string(79, kHorizontal) + "\r\n";
  return out;
}

std::string user_row(const UserRecord& user) {
  // 30 + 2 + 30 + 2 + 9 + 6 columns make 79, the width of the rule in the head.
  std::string row = dotted(user.name, 11) + "  " + dotted(user.location, 10);
  row +=
      board::avatar_colour(14) + "  " +
      pad_right(board::blank_controls(std::string_view(user.last_call_date).substr(0, 9)), 9, '.');
  row += board::avatar_colour(15) + pad_left(decimal(user.call_count), 6) + "\r\n";
  return row;
}

platform::RunEnd bad_output(terminal::Console& console, std::string complaint) {
  console.write("\aSomething wrong with output path or file! \n");
  return platform::RunEnd::Failure(std::move(complaint));
}

platform::RunEnd write_user_list(const Settings& s, terminal::Console& console, IoLatch* latch) {
  platform::DisplayFile list;
  const BoardFiles files = board_files(s);
  const std::string& name = files.user_list;
  std::string path = platform::resolve_dos_path(name);
  if (platform::IoStatus created = list.create(name); !created.ok()) {
    platform::RunEnd bad = bad_output(console, write_failure(path, path, created));
    bad.note = dos_directory_note(s.output_dir, "output_dir");
    return platform::RunEnd::ForFailure(created, std::move(bad));
  }
  console.write("\n");
  list.write(user_list_head(s.board_name));
  UserRecord user;
  for (uint16_t n = 1;; ++n) {
    read_user_record(files.user_file, &user, n, latch);
    // The end of the file and a failed read both end the loop here, so a missing user file gives a
    // list of head and tail only. Taking the code leaves the latch empty for the caller.
    if (latch->take() != 0) break;
    // Padded so that a shorter name covers the longer one shown before it.
    console.progress(7, "Processing user file -> ",
                     pad_right(board::blank_controls(user.name), 36));
    list.write(user_row(user));
    // One more step would wrap n to 0, which is no record number.
    if (n == 65535) break;
  }
  list.write(user_list_tail());
  if (platform::IoStatus committed = list.commit(); !committed.ok()) {
    return platform::RunEnd::RuntimeError(committed.dos, "write_user_list",
                                          path + ": " + committed.text());
  }
  console.show_cursor();
  console.place(1, 10);
  console.write("Userlist created!\n\n");
  return platform::RunEnd::Ok();
}

}  // namespace veskar
