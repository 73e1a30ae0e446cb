#!/usr/bin/env bash
# quorvine on the largest user file it takes (32767 records, 32 MiB) and on
# a board of 800 users: wall time and peak resident size of whole runs,
# start-up to exit, console output to a file.
#   tools/bench_quorvine.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work="$build/bench/quorvine"
mkdir -p "$work"

bench_one() {  # name, users
  local dir="$work/$1"
  mkdir -p "$dir"
  [ -f "$dir/USER.DAT" ] || "$build/bin/make-opus-users" "$dir/USER.DAT" "$2"
  cp "$build/bin/quorvine" "$dir/quorvine"
  "$build/bin/set-quorvine-block" "$dir/quorvine" user_file=USER.DAT output_file=TOP10.BBS
  (cd "$dir" && ./quorvine >/dev/null)  # warm-up: the file in the page cache
  local times=() rss=0
  for _ in 1 2 3 4 5; do
    local t0 t1
    t0=$(date +%s%N)
    (cd "$dir" && /usr/bin/time -v -o time.txt ./quorvine > console.txt)
    t1=$(date +%s%N)
    times+=("$(( (t1 - t0) / 1000000 )) ms")
    local r
    r=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time.txt")
    [ "$r" -gt "$rss" ] && rss=$r
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  local t0 t1
  t0=$(date +%s%N)
  (cd "$dir" && for _ in $(seq 20); do ./quorvine > console.txt; done)
  t1=$(date +%s%N)
  printf 'quorvine, %5d users: %d.%02d ms a run (mean of 20 plain runs)\n' "$2" \
    $(( (t1 - t0) / 20000000 )) $(( (t1 - t0) / 200000 % 100 ))
  printf 'quorvine, %5d users: wall %s (median of 5 runs: %s), peak RSS %d KiB\n' \
    "$2" "$median" "${times[*]}" "$rss"
}

bench_one largest 32767
bench_one board 800
