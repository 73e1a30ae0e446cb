#!/usr/bin/env bash
# Benchmarks callers on generated system logs of 64 MiB, 1 GiB and 4 GiB
# (made once, under BUILD/bench/; the 4 GiB one only when the disk has room):
# callers against `rg -c calling`, `grep -c calling` into a pipe and one
# plain read() pass of 1 MiB buffers (read-pass), taking turns run by run
# after a warm-up, medians of RUNS runs; the peak resident size of callers;
# the machine's load. Each log is read from disk once before its runs (see
# from_disk). Then the veskar, quorvine and bbsview benchmarks. ripgrep is
# installed (Debian's package) when missing. Runs from any directory.
#   tools/bench.sh [BUILD_DIR]   (the project's build/ when not given)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
build=$(cd "${1:-$here/../build}" && pwd)
runs=${RUNS:-7}
bin=$build/bin
dir="$build/bench"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
fake_lib=$(faketime_library "$build")

if ! command -v rg >/dev/null; then
  echo "installing ripgrep for the comparison ..."
  if [ "$(id -u)" = 0 ]; then apt-get install -y ripgrep >/dev/null; else sudo apt-get install -y ripgrep >/dev/null; fi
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

# make_log NAME BYTES: the log and, in NAME.window, the clock of its last
# line and the rows a listing of the 7 days before it holds.
make_log() {
  local log="$dir/$1" size=$2
  if [ ! -f "$log" ] || [ ! -f "$log.window" ] || [ "$(stat -c %s "$log")" -lt $((size - 1024 * 1024)) ]; then
    echo "generating $log ..."
    "$bin/make-sample-board" --force --log "$log" --size "$size" --span-days 1500 --users 3000 \
      --seed 7 --window-days 7 >"$log.window"
  fi
}

# from_disk LOG: the log's pages in the page cache as a log read from disk
# has them (the kernel reads ahead in large pieces), not as the generator's
# writes left them, so that every run of the table meets the same cache:
# written out, dropped, read once. BENCH_CACHE=written keeps them as written.
from_disk() {
  [ "${BENCH_CACHE:-disk}" = written ] && return
  sync --data "$1"
  dd if="$1" iflag=nocache count=0 status=none
  cat "$1" >/dev/null
}

# bench_log NAME: one table row per program for the log NAME.
bench_log() {
  local log="$dir/$1" run="$dir/callers-$1"
  mkdir -p "$run"
  from_disk "$log"
  cat >"$run/callers.ctl" <<CTL
maxlog $log
callers recent.mec
days 7
CTL
  # The log's last calls must lie in the window: fix the clock at its end.
  # Only callers sees the fixed clock; the timing uses the real one.
  local now expected
  now=$(sed -n 's/^clock //p' "$log.window")
  expected=$(sed -n 's/^rows //p' "$log.window")
  run_callers() { (cd "$run" && FAKETIME="$now" LD_PRELOAD="$fake_lib" "$bin/callers" >/dev/null); }
  run_rg() { rg -c calling "$log" >"$dir/rg.out"; }
  run_grep() { grep -c calling "$log" | cat >"$dir/grep.out"; }
  run_read() { "$bin/read-pass" "$log" >/dev/null; }
  local t
  for t in callers rg grep read; do "run_$t"; : >"$dir/t_$t"; done  # warm-up: the page cache
  # They take turns, so a change in the machine's load hits all alike.
  for ((i = 0; i < runs; i++)); do
    for t in callers rg grep read; do seconds "run_$t" >>"$dir/t_$t"; done
  done
  local c r g p rss rows mib
  c=$(median <"$dir/t_callers"); r=$(median <"$dir/t_rg"); g=$(median <"$dir/t_grep")
  p=$(median <"$dir/t_read")
  rss=$(cd "$run" && FAKETIME="$now" LD_PRELOAD="$fake_lib" /usr/bin/time -v "$bin/callers" 2>&1 \
    >/dev/null | awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}')
  rows=$(grep -c 'lightgreen\]' "$run/recent.mec" || true)
  mib=$(($(stat -c %s "$log") / 1024 / 1024))
  printf '| %5s MiB | %6.3f | %6.3f | %6.3f | %6.3f | %4.2f | %4.2f | %4.2f | %5s | %6s (%s) |\n' \
    "$mib" "$c" "$r" "$g" "$p" "$(awk -v a="$c" -v b="$r" 'BEGIN {print a / b}')" \
    "$(awk -v a="$c" -v b="$p" 'BEGIN {print a / b}')" "$(awk -v a="$c" -v b="$mib" 'BEGIN {print a / b * 1024}')" \
    "$rss" "$rows" "$expected"
}

make_log max-64m.log $((64 * 1024 * 1024))
make_log max-1g.log $((1024 * 1024 * 1024))
big=$((4 * 1024 * 1024 * 1024))
have_big=1
free=$(df -B1 --output=avail "$dir" | tail -1)
if [ -f "$dir/max-4g.log" ] || [ "$free" -gt $((big + 2 * 1024 * 1024 * 1024)) ]; then
  make_log max-4g.log "$big"
else
  have_big=0
fi

echo "callers on generated logs of about four years, 7 days listed; medians of $runs runs, in seconds"
echo "(simd: ${BOARD_SIMD:-best}; page cache: as ${BENCH_CACHE:-read from disk}; load before: $(uptime | sed 's/.*load average: //'))"
echo
echo "| log       | callers | rg -c  | grep -c | read() | /rg  | /read | s/GiB | RSS KiB | rows (expected) |"
echo "|-----------|--------|--------|--------|--------|------|------|------|-------|-------------|"
bench_log max-64m.log
bench_log max-1g.log
if [ "$have_big" = 1 ]; then bench_log max-4g.log; else
  echo "(the 4 GiB log is left out: $((free / 1024 / 1024 / 1024)) GiB free under $dir)"
fi
echo
echo "load after: $(uptime | sed 's/.*load average: //')"
echo "targets: callers <= 0.7 x rg and <= 2.2 x read(), RSS <= 8192 KiB, s/GiB the same at every size"

bash "$here/bench_veskar.sh" "$build"
bash "$here/bench_quorvine.sh" "$build"
bash "$here/bench_bbsview.sh" "$build"
