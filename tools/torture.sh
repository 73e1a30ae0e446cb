#!/usr/bin/env bash
# Kills each program with SIGKILL at random moments, RUNS times each, on a
# board big enough that a run lasts tens of milliseconds, and checks after
# every run that each file it writes is whole (the old one or the new one,
# byte for byte) and that nothing else was left in the board; a temporary
# that a kill in the instant between naming a new file and renaming it left
# must be gone after the next run. Prints the figures: runs, kills that
# landed while a new file was open, temporaries the next run removed, failures.
#
# Then the cut loop: callers and veskar each TORTURE_CUT_RUNS times (default
# 150) on a copy of a sample log of TORTURE_CUT_MB MB (default 400), the log
# cut by `truncate` (to 0, every third run to half) at a random moment of the
# first 0.2 s. A run must end by itself: no signal, no core file; with the
# read failure (callers 1, veskar 100, the log's name and the system's text
# on standard error) and its old files kept, or with 0 when it read the log
# before the cut (or an empty log after it). Prints runs, exit codes, signals
# and failures.
#   tools/torture.sh [BUILD_DIR] [RUNS]   (build/ and 300 when not given)
# TORTURE_PROGRAMS names the programs of the kill loop (empty: none),
# TORTURE_CUT_PROGRAMS those of the cut loop.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-300}
bin="$build/bin"
faketime=$(faketime_library "$build")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

board="$work/board"
mkdir -p "$board/Misc"
"$bin/make-sample-board" --log "$board/MAX.LOG" --calls 60000 --span-days 30 --users 2000 \
  --sysop "Sysop Sam" >/dev/null
now=$(last_call_clock "$board/MAX.LOG")
LC_ALL=C sed -nE 's/^.{23}(.*) calling .*U#=([0-9]+)\).*/\2 \1/p' "$board/MAX.LOG" |
  sort -un -k1,1 >"$work/users.txt"
"$bin/make-maximus-users" "$board/User.BBS" 2001 1988 "$work/users.txt"
printf 'maxlog MAX.LOG\r\ncallers Misc\\recent.mec\r\ndays 7\r\n' >"$board/callers.ctl"
(cd "$board" && veskar_cfg "$build" "$work/VESKAR.CFG" 0 "Sysop Sam" "Sample Board" "" "Misc/" \
  MAX.LOG TODAY USERLIST)
"$bin/make-opus-users" "$board/USER.DAT" 32767
cp "$bin/quorvine" "$work/quorvine"
"$bin/set-quorvine-block" "$work/quorvine" "user_file=USER.DAT" "output_file=Misc\\TOP10.BBS" \
  "append_file="

# The files each program writes, and its command line.
files_callers="Misc/recent.mec"
files_veskar="Misc/TODAY.BBS VESKAR.CFG Misc/USERLIST.BBS"
files_quorvine="Misc/TOP10.BBS"
run_callers() { exec "$bin/callers"; }
run_veskar() { exec "$bin/veskar" /ULIST; }
run_quorvine() { exec "$work/quorvine"; }

# restore PROGRAM: the board as it stands before each run, old files included.
restore() {
  local f
  for f in Misc/recent.mec Misc/TODAY.BBS Misc/USERLIST.BBS Misc/TOP10.BBS; do
    printf 'old %s\r\n' "$f" >"$board/$f"
  done
  cp "$work/VESKAR.CFG" "$board/VESKAR.CFG"
}

# forget_clock PID: removes what libfaketime keeps in /dev/shm for a killed
# process (it removes it itself only at exit); left there, it fails the next
# process that gets the same number.
forget_clock() { rm -f "/dev/shm/faketime_shm_$1" "/dev/shm/sem.faketime_sem_$1"; }

# start PROGRAM: runs it in the board in the background; its pid in $pid.
start() {
  (forget_clock "$BASHPID" && cd "$board" && LD_PRELOAD="$faketime" FAKETIME="@$now" "run_$1" >/dev/null 2>"$work/stderr") &
  pid=$!
}

# snapshot DIR NAME: keeps the program's files as they stand under DIR/NAME.
snapshot() {
  local f files="files_$1"
  mkdir -p "$work/$2/Misc"
  for f in ${!files}; do cp "$board/$f" "$work/$2/$f"; done
}

# Returns 0 while the process $pid holds a new file open (unnamed or named).
writing() {
  ls -l "/proc/$pid/fd" 2>/dev/null | grep -q -e '(deleted)' -e '/\.[^/]*\.[A-Za-z0-9]\{6\}$'
}

# Returns the names in the board that it did not hold before the run.
leftovers() {
  cd "$board" && find . | sort | comm -3 - <(echo "$expected_names") | tr -d "\t" | tr "\n" " "
}

expected_names=$(
  restore
  cd "$board" && find . | sort
)

total_runs=0 total_mid=0 total_failures=0
for program in ${TORTURE_PROGRAMS-callers veskar quorvine}; do
  restore
  snapshot "$program" old
  t0=$(date +%s%N)
  start "$program"
  wait "$pid"
  ms=$((($(date +%s%N) - t0) / 1000000))
  snapshot "$program" new
  files="files_$program"
  killed=0 mid=0 failures=0 orphans=0
  for ((i = 0; i < runs; i++)); do
    restore
    # A moment from the start to a little past the undisturbed run's end.
    delay=$((RANDOM % (ms + ms / 5 + 1)))
    start "$program"
    sleep "$(printf '0.%03d' "$delay")"
    open_file=0
    if writing; then open_file=1; fi
    kill -KILL "$pid" 2>/dev/null || true
    rc=0
    { wait "$pid"; } 2>/dev/null || rc=$?
    forget_clock "$pid"
    if [ "$rc" -eq 137 ]; then
      killed=$((killed + 1)) mid=$((mid + open_file))
    fi
    bad=""
    if [ "$rc" -ne 0 ] && [ "$rc" -ne 137 ]; then bad="exit $rc ($(head -c 300 "$work/stderr"))"; fi
    for f in ${!files}; do
      if ! cmp -s "$board/$f" "$work/old/$f" && ! cmp -s "$board/$f" "$work/new/$f"; then
        bad="$bad $f torn"
      fi
      if [ "$rc" -eq 0 ] && ! cmp -s "$board/$f" "$work/new/$f"; then bad="$bad $f not new"; fi
    done
    left=$(leftovers)
    if [ -n "$left" ]; then
      # A kill in the instant between naming a new file and renaming it
      # leaves the named temporary; the next run must remove it.
      orphans=$((orphans + 1))
      start "$program"
      { wait "$pid"; } 2>/dev/null || true
      left=$(leftovers)
    fi
    if [ -n "$left" ]; then
      bad="$bad left: $left"
      for f in $left; do rm -rf "${board:?}/$f"; done  # so that one leftover fails one run
    fi
    if [ -n "$bad" ]; then
      failures=$((failures + 1))
      echo "$program run $i (after ${delay} ms):$bad" >&2
    fi
  done
  printf '%-9s runs %4d  run %4d ms  killed %4d  mid-write %4d  removed by the next run %d  failures %d\n' \
    "$program" "$runs" "$ms" "$killed" "$mid" "$orphans" "$failures"
  total_runs=$((total_runs + runs)) total_mid=$((total_mid + mid))
  total_failures=$((total_failures + failures))
  rm -rf "$work/old" "$work/new"
done
printf 'total     runs %4d  mid-write %4d  failures %d\n' "$total_runs" "$total_mid" "$total_failures"

# The cut loop, in a board of its own whose log is a few hundred MB.
cut_runs=${TORTURE_CUT_RUNS:-150}
cut="$work/cut"
mkdir -p "$cut/Misc"
"$bin/make-sample-board" --log "$work/big.log" --size "$((${TORTURE_CUT_MB:-400} * 1000000))" \
  --span-days 30 --users 2000 --sysop "Sysop Sam" >/dev/null
log_size=$(stat -c %s "$work/big.log")
cp "$board/User.BBS" "$cut/User.BBS"
printf 'maxlog MAX.LOG\r\ncallers Misc\\recent.mec\r\ndays 7\r\n' >"$cut/callers.ctl"
(cd "$cut" && veskar_cfg "$build" "$work/CUT.CFG" 0 "Sysop Sam" "Sample Board" "" "Misc/" \
  MAX.LOG TODAY USERLIST)
cut_failures_total=0
for program in ${TORTURE_CUT_PROGRAMS-callers veskar}; do
  files="files_$program"
  declare -A codes=()
  signals=0 cores=0 failures=0
  for ((i = 0; i < cut_runs; i++)); do
    for f in Misc/recent.mec Misc/TODAY.BBS Misc/USERLIST.BBS; do
      printf 'old %s\r\n' "$f" >"$cut/$f"
    done
    cp "$work/CUT.CFG" "$cut/VESKAR.CFG"
    cp "$work/big.log" "$cut/MAX.LOG"
    size=0
    if [ $((i % 3)) -eq 2 ]; then size=$((log_size / 2)); fi
    (cd "$cut" && ulimit -c unlimited && "run_$program" >/dev/null 2>"$work/stderr" </dev/null) &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % 200)))"
    truncate -s "$size" "$cut/MAX.LOG"
    rc=0
    { wait "$pid"; } 2>/dev/null || rc=$?
    codes[$rc]=$((${codes[$rc]:-0} + 1))
    bad=""
    if [ "$rc" -gt 128 ]; then
      signals=$((signals + 1)) bad="signal $((rc - 128))"
    elif [ "$rc" -ne 0 ]; then
      want=1
      if [ "$program" = veskar ]; then want=100; fi
      if [ "$rc" -ne "$want" ]; then bad="exit $rc"; fi
      if ! grep -q "MAX.LOG: Input/output error" "$work/stderr"; then
        bad="$bad no read failure on standard error ($(head -c 300 "$work/stderr"))"
      fi
      for f in ${!files}; do
        if [ "$f" = VESKAR.CFG ]; then
          cmp -s "$cut/$f" "$work/CUT.CFG" || bad="$bad $f not kept"
        elif [ "$(cat "$cut/$f")" != "$(printf 'old %s\r\n' "$f")" ]; then
          bad="$bad $f not kept"
        fi
      done
    fi
    for core in "$cut"/core*; do
      if [ -e "$core" ]; then
        cores=$((cores + 1))
        rm -f "$core"
      fi
    done
    if [ -n "$bad" ]; then
      failures=$((failures + 1))
      echo "$program cut run $i (to $size bytes):$bad" >&2
    fi
  done
  exits=""
  for rc in $(printf '%s\n' "${!codes[@]}" | sort -n); do exits="$exits exit $rc: ${codes[$rc]}"; done
  printf '%-9s cut runs %4d %s  signals %d  cores %d  failures %d\n' "$program" "$cut_runs" \
    "$exits" "$signals" "$cores" "$failures"
  cut_failures_total=$((cut_failures_total + failures + cores))
  unset codes
done
rm -f "$work/big.log" "$cut/MAX.LOG"
[ "$total_failures" -eq 0 ] && [ "$cut_failures_total" -eq 0 ]
