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

show() {  # a display file, its code page 437 glyphs shown in UTF-8
  if command -v iconv >/dev/null; then iconv -f CP437 -t UTF-8 "$1"; else cat "$1"; fi
}

echo "=== callers (console) ==="
(cd "$board" && "$bin/callers")
echo
echo "=== callers: display file Misc/recent.mec ==="
show "$board/Misc/recent.mec"

echo
bash "$here/veskar.sh" "$build" "$board"
echo
bash "$here/quorvine.sh" "$build" "$board"
