#!/usr/bin/env bash
# Demo of veskar on the sample board: writes its VESKAR.CFG with
# veskar-settings (not through the setup form), a User.BBS to match the log,
# runs "veskar /ULIST" in the board directory and shows both lists.
#
#   demo/veskar.sh BUILD_DIR BOARD_DIR
set -euo pipefail
. "$(dirname "$0")/../tools/common.sh"
build=$(cd "$1" && pwd)
board=$(mkdir -p "$2" && cd "$2" && pwd)

# Without the generated log, make a small one of today's calls.
if [ ! -f "$board/MAX.LOG" ]; then
  today=$(LC_ALL=C date +'%d %b')
  {
    n=0
    for who in "Ann Lindqvist:1" "Bo Ek:2" "Greta Holm:3" "Lars Dahl:4"; do
      name=${who%%:*} user=${who##*:}
      h=$(printf '%02d' $((8 + n * 3)))
      printf '+ %s %s:02:10 MAX1 %s calling (node 1, 14400 baud, U#=%s)\r\n' "$today" "$h" "$name" "$user"
      printf '= %s %s:02:11 MAX1 Given 60 minutes\r\n' "$today" "$h"
      printf '+ %s %s:1%s:40 MAX1 %s off-line. Calls=%s, Len=%s, Today=%s\r\n\r\n' \
        "$today" "$h" "$n" "$name" "$((10 + n))" "$((10 + n))" "$((10 + n))"
      n=$((n + 1))
    done
    printf '+ %s 23:59:59 MAX1 Begin, v2.0 (task=1)\r\n' "$today"
  } >"$board/MAX.LOG"
fi

# A user file with a record for every user number in the log, under the
# name the log gives it.
LC_ALL=C sed -nE 's/^.{23}(.*) calling .*U#=([0-9]+)\).*/\2 \1/p' "$board/MAX.LOG" |
  sort -un -k1,1 >"$board/users.txt"
top=$(tail -n 1 "$board/users.txt" | cut -d' ' -f1)
"$build/bin/make-maximus-users" --force "$board/User.BBS" $(( ${top:-20} + 1 )) 1988 "$board/users.txt"
mkdir -p "$board/Misc"

# Directories relative to the board, where veskar runs: the log beside the
# settings, the lists in Misc.
(cd "$board" &&
  veskar_cfg "$build" VESKAR.CFG 0 "Sysop Sam" "Sample Board" "" "Misc/" MAX.LOG TODAY USERLIST)
"$build/bin/veskar-settings" -f "$board/VESKAR.CFG"

# The console output holds screen control sequences; keep it out of the way.
(cd "$board" && "$build/bin/veskar" /ULIST >"$board/veskar.console")
echo "veskar: exit code 0, log position saved: $(od -An -tu4 -j1792 -N4 "$board/VESKAR.CFG" | tr -d ' ')"

echo "veskar wrote Misc/TODAY.BBS and Misc/USERLIST.BBS"
