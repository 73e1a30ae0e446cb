#!/usr/bin/env bash
# Benchmarks on a generated 1 GiB system log (made once, under BUILD/bench/):
# callers against `grep -c calling` on the same file, medians of several runs
# after a warm-up, and the peak resident size of callers; then the veskar
# and quorvine benchmarks. Runs from any directory.
#   tools/bench.sh [BUILD_DIR]   (the project's build/ when not given)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
build=$(cd "${1:-$here/../build}" && pwd)
runs=${RUNS:-5}
bin=$build/bin
dir="$build/bench"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
log="$dir/max-1g.log"
size=$((1024 * 1024 * 1024))

# The generator also tells the clock of the log's last line and the rows that
# a listing of the 7 days before it holds (in $log.window).
if [ ! -f "$log" ] || [ ! -f "$log.window" ] || [ "$(stat -c %s "$log")" -lt $((size - 1024 * 1024)) ]; then
  echo "generating $log ..."
  "$bin/make-sample-board" --force --log "$log" --size "$size" --span-days 1500 --users 3000 --seed 7 \
    --window-days 7 >"$log.window"
fi

# Wall time in seconds of running "$@" once.
seconds() {
  local t0 t1
  t0=$(date +%s%N)
  "$@"
  t1=$(date +%s%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f\n", (b - a) / 1e9}'
}
median() { sort -n | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]}'; }

# Only callers sees the fixed clock; the timing uses the real one.
faked() { FAKETIME="$now" LD_PRELOAD="$fake_lib" "$@"; }
run_callers() { (cd "$dir/callers-run" && faked "$bin/callers" >/dev/null); }
run_grep() { grep -c calling "$log" >"$dir/grep.out"; }

mkdir -p "$dir/callers-run"
cat >"$dir/callers-run/callers.ctl" <<CTL
maxlog $log
callers recent.mec
days 7
CTL
# The log's last calls must lie in the window: fix the clock at its end.
now=$(sed -n 's/^clock //p' "$log.window")
expected_rows=$(sed -n 's/^rows //p' "$log.window")
fake_lib=$(faketime_library "$build")

run_callers; run_grep  # warm-up: the file in the page cache
# The two take turns, so a change in the machine's load hits both alike.
: >"$dir/t_callers"; : >"$dir/t_grep"
for ((i = 0; i < runs; i++)); do
  seconds run_callers >>"$dir/t_callers"
  seconds run_grep >>"$dir/t_grep"
done
t_callers=$(median <"$dir/t_callers")
t_grep=$(median <"$dir/t_grep")
rss=$(cd "$dir/callers-run" && faked /usr/bin/time -v "$bin/callers" 2>&1 >/dev/null | awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}')
rows=$(grep -c 'lightgreen\]' "$dir/callers-run/recent.mec" || true)

echo "callers on a $(($(stat -c %s "$log") / 1024 / 1024)) MiB log of about four years (clock at $now):"
echo "  rows listed for the last 7 days: $rows (the generator's calls of those days: $expected_rows)"
echo "  callers median wall time:       ${t_callers} s"
echo "  grep -c calling median:         ${t_grep} s"
echo "  ratio callers / grep:           $(awk -v a="$t_callers" -v b="$t_grep" 'BEGIN {printf "%.2f", a / b}') (target <= 0.8)"
echo "  callers peak resident size:     ${rss} KiB (target <= 8192)"

bash "$here/bench_veskar.sh" "$build"
bash "$here/bench_quorvine.sh" "$build"
