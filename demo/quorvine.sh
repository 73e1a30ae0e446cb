#!/usr/bin/env bash
# quorvine on the sample board: a user file of 250 users, a copy of the
# program whose settings block points at the board, the report run, and the
# report it wrote.
#   demo/quorvine.sh BUILD_DIR BOARD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
board=$2
mkdir -p "$board"
board=$(cd "$board" && pwd)
# The board's display files live in its Misc directory; the settings name it
# "MISC" the way a sysop types it, and the name matches whatever its case.
misc=$(find "$board" -maxdepth 1 -type d -iname misc | head -n 1)
[ -n "$misc" ] || { misc="$board/Misc"; mkdir -p "$misc"; }

"$build/bin/make-opus-users" --force "$board/USER.DAT" 250
cp "$build/bin/quorvine" "$board/quorvine"
# Paths relative to the board directory keep within the 50 characters a path
# setting holds; the program runs there.
"$build/bin/set-quorvine-block" "$board/quorvine" \
  "bbs_name=Sample Opus Board" \
  "user_file=USER.DAT" \
  "output_file=MISC\\TOP10.BBS" \
  "append_file=MISC\\EDTORIAL.BBS" \
  "excluded_user=Kelbo Urvind"

echo "== quorvine (report mode) on $board"
# Its console is a full screen of its own (it clears it); keep it out of the way.
code=0
(cd "$board" && ./quorvine >"$board/quorvine.console") || code=$?
echo "quorvine: exit code $code, wrote $misc/TOP10.BBS (console in quorvine.console)"
