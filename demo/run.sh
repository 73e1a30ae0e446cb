#!/usr/bin/env bash
# Builds a sample board under BUILD/demo/board whose calls lie in the last
# days before now, and runs the programs on it. Runs from any directory.
#   demo/run.sh [BUILD_DIR]   (the project's build/ when not given)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
board="$build/demo/board"
rm -rf "$build/demo"
mkdir -p "$board/Misc"
board=$(cd "$board" && pwd)
bin=$(cd "$build/bin" && pwd)

"$bin/make-sample-board" --log "$board/MAX.LOG" --calls 600 --span-days 10 --users 80 --sysop "Sysop Sam"
cp "$here/callers.ctl" "$board/callers.ctl"

echo "=== callers (console) ==="
(cd "$board" && "$bin/callers")
echo
bash "$here/veskar.sh" "$build" "$board"
echo
bash "$here/quorvine.sh" "$build" "$board"

# Each display file as a caller sees it: bbsview renders it into screen cells,
# so no byte of the files (colour commands, clear screen) reaches this screen.
lists=(Misc/recent.mec Misc/TODAY.BBS Misc/USERLIST.BBS Misc/TOP10.BBS)
for f in "${lists[@]}"; do
  echo
  echo "=== $f, as the board shows it (bbsview) ==="
  (cd "$board" && "$bin/bbsview" "$f")
done
echo
echo "=== bbsview --check ==="
(cd "$board" && "$bin/bbsview" --check "${lists[@]}") && echo "all clean"
(cd "$board" && "$bin/bbsview" --html "${lists[@]}" -o "$build/demo/html")
echo "Open $build/demo/html/TODAY.BBS.html (and the other pages there) in a browser."
