#!/usr/bin/env bash
# Makes the README's pictures in docs/: the sample board's bulletins as
# bbsview's pages show them, and both forms as a sysop's terminal shows them
# (form-page reads the screen cells of the tests' pseudo-terminal harness
# into the same page), each cropped to the 80 x 25 screen and taken by
# headless chromium. The demo board is made at a fixed clock, so the
# pictures come out the same every time. Runs from any directory.
#   tools/make_pictures.sh [BUILD_DIR]   (the project's build/ when not given)
# Needs a build with the tests (form-page is built with them), chromium
# (or $CHROMIUM), and optipng when at hand to make the files smaller.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
root=$(cd "$here/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin=$build/bin
docs=$root/docs

chromium=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
if [ -z "$chromium" ]; then
  echo "make_pictures: chromium not found: install the Debian package chromium or set CHROMIUM" >&2
  exit 1
fi
if [ ! -x "$bin/form-page" ]; then
  echo "make_pictures: $bin/form-page missing: build with the tests (make, with libvterm-dev)" >&2
  exit 1
fi
lib=$(faketime_library "$build")

work=$build/pictures
rm -rf "$work"
mkdir -p "$work/pages" "$docs"

# The demo's board and pages, at a Sunday evening of the sample year.
LD_PRELOAD=$lib FAKETIME="@2026-03-15 21:30:00" bash "$root/demo/run.sh" "$build" >"$work/demo.log"
board=$build/demo/board
html=$build/demo/html
cp "$html/recent.mec.html" "$work/pages/callers.html"
cp "$html/TODAY.BBS.html" "$work/pages/veskar-today.html"
cp "$html/USERLIST.BBS.html" "$work/pages/veskar-userlist.html"
cp "$html/TOP10.BBS.html" "$work/pages/quorvine-report.html"
# The forms as they first stand, with the demo's settings; each is ended
# unsaved. quorvine install runs on the board's copy of the program.
"$bin/form-page" "$work/pages/veskar-setup.html" "$board" "Sysop Sam" "$bin/veskar" /SETUP
"$bin/form-page" "$work/pages/quorvine-install.html" "$board" \
  "BBS name to use at top of report" ./quorvine install

# Glyphs drawn without smoothing, as a text screen draws them: crisp, and
# few colours, which keeps the pictures small.
cat >"$work/fonts.conf" <<'EOF_FONTS'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
  </match>
</fontconfig>
EOF_FONTS

# browser ARG... runs headless chromium with a profile and a home of its own,
# every host name unresolvable.
runs=0
browser() {
  runs=$((runs + 1))
  local home="$work/browser$runs" sandbox=()
  [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
    FONTCONFIG_FILE=$work/fonts.conf timeout 60 "$chromium" \
    --headless --disable-gpu --no-first-run --no-default-browser-check --disable-extensions \
    --disable-background-networking --disable-component-update --disable-sync \
    --host-resolver-rules='MAP * ~NOTFOUND' --user-data-dir="$home/profile" "${sandbox[@]}" \
    "$@" 2>>"$work/browser.log"
}

# The picture's copy of a page: the grid alone, 25 rows of 19 pixels (the
# box characters join), black around it, blinking text steady.
crop='body{padding:0;background:#000000}'
crop+='pre{padding:0;border:4px solid #000000;line-height:19px;height:475px;overflow:hidden}'
crop+='.k{animation:none}'
for page in "$work"/pages/*.html; do
  sed "s|</style>|$crop</style>|" "$page" >"${page%.html}.crop"
done
# The report runs past one screen: its picture is the screen the caller is
# left with, the last 25 rows, down to the report's last line.
bottom='<script>const p = document.querySelector("pre"); p.scrollTop = p.scrollHeight;</script>'
sed -i "s|</body>|$bottom</body>|" "$work/pages/quorvine-report.crop"

# The grid's size in pixels, the same for every page: the window's.
measure='<script>const r = document.querySelector("pre").getBoundingClientRect();'
measure+='document.body.append(Math.ceil(r.width) + "," + Math.ceil(r.height));</script>'
sed "s|</body>|$measure</body>|" "$work/pages/callers.crop" >"$work/measure.html"
size=$(browser --dump-dom "file://$work/measure.html" | grep -o '</script>[0-9]*,[0-9]*$' |
  cut -d'>' -f2)
[ -n "$size" ] || { echo "make_pictures: chromium gave no size (see $work/browser.log)" >&2; exit 1; }

for page in "$work"/pages/*.crop; do
  name=$(basename "$page" .crop)
  cp "$page" "$work/$name.html"
  browser --hide-scrollbars --window-size="$size" --screenshot="$docs/$name.png" \
    "file://$work/$name.html" >/dev/null
  if command -v optipng >/dev/null; then optipng -quiet -o2 "$docs/$name.png"; fi
  echo "docs/$name.png: $(stat -c %s "$docs/$name.png") bytes"
done
