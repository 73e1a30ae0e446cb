#!/usr/bin/env bash
# Benchmark of veskar, each log read from disk (from_disk) before its runs:
# - a quiet day: a run on a 1 GiB system log whose saved position is today's
#   first call (only the tail is read) against the same run on a 1 MiB log,
#   and a first run over the whole 1 GiB against `rg -c calling`;
# - a busy day: a first run over 1 GiB whose last 10,000 calls are today's,
#   against `rg -c calling`;
# - the sample board's 1 GiB log of `make bench` (four years) when it is
#   there: a first run with the clock at its last line against `rg -c
#   calling`, then the run after it from the position it saved, against the
#   same tail alone in a log of about 1 MiB.
# Peak resident size of each; medians of RUNS runs taking turns after a
# warm-up; the machine's load before and after.
#
#   tools/bench_veskar.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C
. "$(dirname "$0")/common.sh"
build=$(cd "$1" && pwd)
veskar=$build/bin/veskar
work=$build/bench-veskar
runs=${RUNS:-7}
load_before=$(load_average)
mkdir -p "$work/big" "$work/small" "$work/busy"

today=$(LC_ALL=C date +'%d %b')
# A month that is not this one, so the old calls never count as today's.
old_month=$(LC_ALL=C date -d "$(date +%Y-%m-15) -1 month" +%b)

# One call block of the log as the board writes it.
block() {  # date time name user
  printf '+ %s %s MAX1 %s calling (node 1, 28800 baud, U#=%s)\r\n' "$1" "$2" "$3" "$4"
  printf '= %s %s MAX1 Given 60 minutes\r\n' "$1" "$2"
  printf '  %s %s MAX1 Read 12 messages in area 3\r\n' "$1" "$2"
  printf ': %s %s MAX1 Uploaded FILE%04d.ZIP, 12345 bytes\r\n' "$1" "$2" "$4"
  printf '  %s %s MAX1 Entered message area 7 (Sysop chatter)\r\n' "$1" "$2"
  printf '+ %s %s MAX1 %s off-line. Calls=42, Len=17, Today=17\r\n\r\n' "$1" "$2" "$3"
}

# About 1 MiB of old calls, ending with a whole block.
if [ ! -f "$work/old.chunk" ]; then
  i=0 bytes=0
  while [ "$bytes" -lt $((1024 * 1024 - 20000)) ]; do
    b=$(block "$(printf '%02d' $((1 + i % 28))) $old_month" \
      "$(printf '%02d:%02d:%02d' $((i % 24)) $((i % 60)) $((i % 53)))" "Caller Number$((i % 97))" $((i % 200)); echo x)
    b=${b%x}
    printf '%s' "$b"
    bytes=$((bytes + ${#b}))
    i=$((i + 1))
  done >"$work/old.chunk"
fi
# today_calls N: N of today's calls, spread over the day.
today_calls() {
  local i s
  for ((i = 0; i < $1; i++)); do
    s=$((i * 86000 / $1))
    block "$today" "$(printf '%02d:%02d:%02d' $((s / 3600)) $((s / 60 % 60)) $((s % 60)))" \
      "Today Caller$i" $((i % 200))
  done
}
today_calls 150 >"$work/today.tail"
busy_calls=10000
today_calls "$busy_calls" >"$work/busy.tail"

chunk_size=$(stat -c %s "$work/old.chunk")
chunks=$(( (1024 * 1024 * 1024) / chunk_size ))
for ((i = 0; i < chunks; i++)); do cat "$work/old.chunk"; done >"$work/big/MAX.LOG"
cat "$work/today.tail" >>"$work/big/MAX.LOG"
cat "$work/old.chunk" "$work/today.tail" >"$work/small/MAX.LOG"
for ((i = 0; i < chunks; i++)); do cat "$work/old.chunk"; done >"$work/busy/MAX.LOG"
cat "$work/busy.tail" >>"$work/busy/MAX.LOG"
"$build/bin/make-maximus-users" --force "$work/big/User.BBS" 200
cp "$work/big/User.BBS" "$work/small/User.BBS"
cp "$work/big/User.BBS" "$work/busy/User.BBS"
for log in big small busy; do from_disk "$work/$log/MAX.LOG"; done

write_cfg() {  # dir log_offset; the runs are made in dir, so both directories are it
  veskar_cfg "$build" "$1/VESKAR.CFG" "$2" "Sysop" "Bench Board" "" "" MAX.LOG TODAY USERLIST
}

# Times one run of "$2" after running "$1" (the setup, not timed), in microseconds.
time_one() {
  $1
  local t0 t1
  t0=$(now_us)
  $2 >/dev/null
  t1=$(now_us)
  echo $((t1 - t0))
}
# Times two commands taking turns, so a change in the machine's load hits
# both alike; a warm-up of each first. Prints the two medians.
time_pair() {  # setup_a run_a setup_b run_b
  time_one "$1" "$2" >/dev/null
  time_one "$3" "$4" >/dev/null
  : >"$work/t_a"; : >"$work/t_b"
  for ((r = 0; r < runs; r++)); do
    time_one "$1" "$2" >>"$work/t_a"
    time_one "$3" "$4" >>"$work/t_b"
  done
  echo "$(median <"$work/t_a") $(median <"$work/t_b")"
}
peak_kib() {  # setup dir
  $1
  (cd "$2" && /usr/bin/time -v "$veskar" 2>&1 >/dev/null) |
    awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}'
}

big_offset=$((chunks * chunk_size))
small_offset=$chunk_size
tail_big() { write_cfg "$work/big" "$big_offset"; }
tail_small() { write_cfg "$work/small" "$small_offset"; }
first_big() { write_cfg "$work/big" 0; }
none() { :; }
in_big() { (cd "$work/big" && "$veskar"); }
in_small() { (cd "$work/small" && "$veskar"); }
rg_big() { rg -c calling "$work/big/MAX.LOG" >"$work/rg.out"; }
first_busy() { write_cfg "$work/busy" 0; }
in_busy() { (cd "$work/busy" && "$veskar"); }
rg_busy() { rg -c calling "$work/busy/MAX.LOG" >"$work/rg.out"; }

read -r t_tail_big t_tail_small < <(time_pair tail_big in_big tail_small in_small)
read -r t_first_big t_rg < <(time_pair first_big in_big none rg_big)
check=$(od -An -td4 -j1792 -N4 "$work/big/VESKAR.CFG" | tr -d ' ')
rows=$(grep -ac 'Today Caller' "$work/big/TODAY.BBS" || true)
read -r t_first_busy t_rg_busy < <(time_pair first_busy in_busy none rg_busy)
rows_busy=$(grep -ac 'Today Caller' "$work/busy/TODAY.BBS" || true)

rss_tail=$(peak_kib tail_big "$work/big")
rss_first=$(peak_kib first_big "$work/big")
rss_busy=$(peak_kib first_busy "$work/busy")

ms() { awk -v us="$1" 'BEGIN {printf "%.1f ms", us / 1000}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "veskar benchmark ($runs runs each, medians taken in turns after a warm-up; logs read from disk)"
echo "load before: $load_before"
echo "  a quiet day: logs of $(stat -c %s "$work/big/MAX.LOG") and $(stat -c %s "$work/small/MAX.LOG") bytes; today's calls: 150 (listed: $rows)"
echo "    tail run, 1 GiB log:  $(ms "$t_tail_big")"
echo "    tail run, 1 MiB log:  $(ms "$t_tail_small")"
echo "    ratio 1 GiB / 1 MiB:  $(ratio "$t_tail_big" "$t_tail_small") (target at most 1.5: as fast)"
echo "    first run, 1 GiB log: $(ms "$t_first_big") (saved position $check, expected $big_offset)"
echo "    rg -c calling:        $(ms "$t_rg")"
echo "    ratio veskar / rg:    $(ratio "$t_first_big" "$t_rg")"
echo "  a busy day: a log of $(stat -c %s "$work/busy/MAX.LOG") bytes; today's calls: $busy_calls (listed: $rows_busy)"
echo "    first run:            $(ms "$t_first_busy")"
echo "    rg -c calling:        $(ms "$t_rg_busy")"
echo "    ratio veskar / rg:    $(ratio "$t_first_busy" "$t_rg_busy") (target at most 0.7)"
echo "  peak RSS: quiet tail run $rss_tail KiB, quiet first run $rss_first KiB, busy first run $rss_busy KiB (target at most 8192 KiB)"

# The sample board's log of `make bench` (years of calls) when it is there:
# a first run with the clock at its last call, then the run after it.
sample=$build/bench/max-1g.log
if [ -f "$sample" ] && fake_lib=$(faketime_library "$build"); then
  mkdir -p "$work/sample"
  clock=$(sed -n 's/^clock //p' "$sample.window" 2>/dev/null)
  [ -n "$clock" ] || clock=$(last_call_clock "$sample")
  # The board directory: a link to the log, and a user file beside it.
  mkdir -p "$work/sample/max"
  ln -sf "$(cd "$(dirname "$sample")" && pwd)/$(basename "$sample")" "$work/sample/max/MAX.LOG"
  "$build/bin/make-maximus-users" --force "$work/sample/max/User.BBS" 3000
  sample_cfg() {  # log_offset
    (cd "$work/sample" && veskar_cfg "$build" VESKAR.CFG "$1" "Sysop Sam" "Bench Board" "max/" "" \
      MAX.LOG TODAY USERLIST)
  }
  in_sample() { (cd "$work/sample" && FAKETIME="$clock" LD_PRELOAD="$fake_lib" "$veskar"); }
  first_sample() { sample_cfg 0; }
  rg_sample() { rg -c calling "$sample" >"$work/rg.out"; }
  from_disk "$sample"
  read -r t_first_sample t_rg_sample < <(time_pair first_sample in_sample none rg_sample)
  sample_offset=$(od -An -td4 -j1792 -N4 "$work/sample/VESKAR.CFG" | tr -d ' ')
  tail_sample() { sample_cfg "$sample_offset"; }
  # The same tail alone: the last MiB before the saved position on, in a log
  # of its own, with the position moved to match.
  mkdir -p "$work/sample-tail/max"
  cut_from=$((sample_offset > 1048576 ? sample_offset - 1048576 : 0))
  tail -c +$((cut_from + 1)) "$sample" | { IFS= read -r first; cat; } >"$work/sample-tail/max/MAX.LOG"
  tail_offset=$((sample_offset - ($(stat -c %s "$sample") - $(stat -c %s "$work/sample-tail/max/MAX.LOG"))))
  cp "$work/sample/max/User.BBS" "$work/sample-tail/max/User.BBS"
  from_disk "$work/sample-tail/max/MAX.LOG"
  tail_alone() {
    (cd "$work/sample-tail" && veskar_cfg "$build" VESKAR.CFG "$tail_offset" "Sysop Sam" \
      "Bench Board" "max/" "" MAX.LOG TODAY USERLIST)
  }
  in_tail() { (cd "$work/sample-tail" && FAKETIME="$clock" LD_PRELOAD="$fake_lib" "$veskar"); }
  read -r t_tail_sample t_tail_alone < <(time_pair tail_sample in_sample tail_alone in_tail)
  same=""
  cmp -s "$work/sample/TODAY.BBS" "$work/sample-tail/TODAY.BBS" || same="    the two lists differ!"
  rss_sample=$(peak_kib first_sample "$work/sample")
  echo "  the sample board's log, four years ($(stat -c %s "$sample") bytes, clock at $clock):"
  echo "    first run $(ms "$t_first_sample"), rg -c calling $(ms "$t_rg_sample"), ratio $(ratio "$t_first_sample" "$t_rg_sample") (target at most 0.5); peak RSS $rss_sample KiB"
  echo "    saved position $sample_offset (this year's first call of today)"
  echo "    the run after it $(ms "$t_tail_sample"); the same tail as a log of $(stat -c %s "$work/sample-tail/max/MAX.LOG") bytes $(ms "$t_tail_alone"); ratio $(ratio "$t_tail_sample" "$t_tail_alone") (target at most 1.5: as fast)"
  [ -z "$same" ] || echo "$same"
fi
echo "load after: $(load_average)"
