#!/usr/bin/env bash
# Benchmarks callers on two kinds of generated system log: four years of
# calls (the sample board, about 10,000 rows in the 7 days listed at 1 GiB)
# and a dense year (--span-days 400), each at 64 MiB, 1 GiB and 4 GiB (made
# once, under BUILD/bench/; the 4 GiB ones only when the disk has room).
# Each log is timed with its pages in the page cache both ways a board has
# them: read from disk, and as appended (see with_cache in common.sh).
# callers takes turns, run by run after a warm-up, with `rg -c calling`,
# `grep -c calling` into a pipe and one plain read() pass of 1 MiB buffers
# (read-pass), and with itself at each vector level (BOARD_SIMD) and reading
# by read() (below); medians of RUNS runs, the peak resident size, the
# machine's load before and after each table. Then the veskar, quorvine and
# bbsview benchmarks. ripgrep is installed (Debian's package) when missing.
# Runs from any directory.
#   tools/bench.sh [BUILD_DIR]   (the project's build/ when not given)
# RUNS (7), BENCH_LOGS ("sparse dense"), BENCH_SIZES ("64m 1g 4g") and
# BENCH_CACHE ("disk appended") choose what is run.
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
# The programs have no switch to read the log by read() instead of mapping
# it (they map every log that can be mapped); the tests' preload library
# refuses the mapping instead (FAULT_NO_MAP), at the cost of one lseek a read.
fault_lib=$build/testing/libfault_inject.so
[ -r "$fault_lib" ] || fault_lib=""

if ! command -v rg >/dev/null; then
  echo "installing ripgrep for the comparison ..."
  if [ "$(id -u)" = 0 ]; then apt-get install -y ripgrep >/dev/null; else sudo apt-get install -y ripgrep >/dev/null; fi
fi

# The vector levels this machine has (platform/simd.cc picks the best one).
levels=(sse2)
flags=$(grep -m1 '^flags' /proc/cpuinfo || true)
[[ " $flags " == *" avx2 "* ]] && levels+=(avx2)
[[ " $flags " == *" avx512f "* && " $flags " == *" avx512bw "* ]] && levels+=(avx512)

# Wall time in seconds of running "$@" once.
seconds() {
  local t0 t1
  t0=$(now_us)
  "$@"
  t1=$(now_us)
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f\n", (b - a) / 1e6}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

# Kind of log: its days of calls and the targets of callers against rg and
# the read pass (the peak resident size is held to 8 MiB on both).
declare -A span=([sparse]=1500 [dense]=400)
declare -A name_of=([sparse]=max [dense]=max-dense)
declare -A words=([sparse]="about four years of calls (--span-days 1500)"
  [dense]="a dense year of calls (--span-days 400)")
declare -A rg_target=([sparse]=0.4 [dense]=0.7)
declare -A read_target=([sparse]=2.0 [dense]=2.2)
rss_target=8192
declare -A bytes_of=([64m]=$((64 * 1024 * 1024)) [1g]=$((1024 * 1024 * 1024))
  [4g]=$((4 * 1024 * 1024 * 1024)))

# make_log KIND SIZE: the log and, in NAME.window, the clock of its last
# line and the rows a listing of the 7 days before it holds. The generator
# writes calls past --end when they take fewer bytes than it planned, so the
# clock of a run is always taken from NAME.window, never from --end.
make_log() {
  local log="$dir/${name_of[$1]}-$2.log" size=${bytes_of[$2]}
  if [ ! -f "$log" ] || [ ! -f "$log.window" ] || [ "$(stat -c %s "$log")" -lt $((size - 1024 * 1024)) ]; then
    echo "generating $log ..."
    "$bin/make-sample-board" --force --log "$log" --size "$size" --span-days "${span[$1]}" \
      --users 3000 --seed 7 --window-days 7 >"$log.window"
  fi
}

# The ways callers is run besides the plain one: each vector level, and
# reading by read(). variant_env VARIANT LOG prints its environment, one
# setting a line.
variants=("${levels[@]}")
[ -n "$fault_lib" ] && variants+=(read)
variant_env() {
  case $1 in
    best) echo "LD_PRELOAD=$fake_lib" ;;
    read) printf '%s\n' "LD_PRELOAD=$fake_lib:$fault_lib" "FAULT_NO_MAP=/$(basename "$2")" ;;
    *) printf '%s\n' "LD_PRELOAD=$fake_lib" "BOARD_SIMD=$1" ;;
  esac
}
variant_words() {
  case $1 in
    read) echo "read()" ;;
    *) echo "$1" ;;
  esac
}

# bench_log KIND SIZE CACHE: the log of KIND and SIZE put in the page cache
# the CACHE way, then timed; one row of the table on stdout, and the rows of
# the variants' table appended to $dir/variants.
bench_log() {
  local log="$dir/${name_of[$1]}-$2.log" kind=$1 t v
  with_cache "$3" "$log"
  # The log's last calls must lie in the window: fix the clock at its end.
  # Only callers sees the fixed clock; the timing uses the real one.
  local now expected
  now=$(sed -n 's/^clock //p' "$log.window")
  expected=$(sed -n 's/^rows //p' "$log.window")
  # Each way callers is run has a directory of its own, so the lists can be compared.
  for v in best "${variants[@]}"; do
    mkdir -p "$dir/callers-$v"
    cat >"$dir/callers-$v/callers.ctl" <<CTL
maxlog $log
callers recent.mec
days 7
CTL
  done
  run_callers() {
    local settings
    mapfile -t settings < <(variant_env "$1" "$log")
    (cd "$dir/callers-$1" && env FAKETIME="$now" "${settings[@]}" "$bin/callers" >/dev/null)
  }
  run_rg() { rg -c calling "$log" >"$dir/rg.out"; }
  run_grep() { grep -c calling "$log" | cat >"$dir/grep.out"; }
  run_read() { "$bin/read-pass" "$log" >/dev/null; }
  local turns=("run_callers best" run_rg run_grep run_read)
  for v in "${variants[@]}"; do turns+=("run_callers $v"); done
  # Warm-up, then they take turns, so a change in the machine's load hits all alike.
  for ((i = 0; i <= runs; i++)); do
    for t in "${turns[@]}"; do
      local out="$dir/t_${t// /_}"
      if ((i == 0)); then $t; : >"$out"; else seconds $t >>"$out"; fi
    done
  done
  local c r g p rss rows mib miss
  c=$(median <"$dir/t_run_callers_best"); r=$(median <"$dir/t_run_rg")
  g=$(median <"$dir/t_run_grep"); p=$(median <"$dir/t_run_read")
  peak_kib() {
    local settings
    mapfile -t settings < <(variant_env "$1" "$log")
    (cd "$dir/callers-$1" && env FAKETIME="$now" "${settings[@]}" /usr/bin/time -v "$bin/callers" \
      2>&1 >/dev/null) | awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}'
  }
  rss=$(peak_kib best)
  rows=$(grep -c 'lightgreen\]' "$dir/callers-best/recent.mec" || true)
  mib=$(($(stat -c %s "$log") / 1024 / 1024))
  # Which targets the row misses.
  meets() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a <= b)}'; }
  miss=""
  meets "$(ratio "$c" "$r")" "${rg_target[$kind]}" || miss+=" /rg"
  meets "$(ratio "$c" "$p")" "${read_target[$kind]}" || miss+=" /read"
  [ "$rss" -le "$rss_target" ] || miss+=" RSS"
  [ "$rows" = "$expected" ] || miss+=" rows"
  miss=${miss:+missed:$miss}
  printf '| %5s MiB | %7.3f | %6.3f | %7.3f | %6.3f | %4.2f | %5.2f | %5.2f | %7s | %15s | %s |\n' \
    "$mib" "$c" "$r" "$g" "$p" "$(ratio "$c" "$r")" "$(ratio "$c" "$p")" \
    "$(awk -v a="$c" -v b="$mib" 'BEGIN {print a / b * 1024}')" "$rss" "$rows ($expected)" \
    "${miss:-met}"
  for v in "${variants[@]}"; do
    local cv same=same
    cv=$(median <"$dir/t_run_callers_$v")
    cmp -s "$dir/callers-$v/recent.mec" "$dir/callers-best/recent.mec" || same=DIFFERENT
    printf '| %5s MiB | %-6s | %7.3f | %4.2f | %5.2f | %7s | %-9s |\n' "$mib" "$(variant_words "$v")" \
      "$cv" "$(ratio "$cv" "$r")" "$(ratio "$cv" "$p")" "$(peak_kib "$v")" "$same" >>"$dir/variants"
  done
}

read -r -a kinds <<<"${BENCH_LOGS:-sparse dense}"
read -r -a sizes <<<"${BENCH_SIZES:-64m 1g 4g}"
read -r -a caches <<<"${BENCH_CACHE:-disk appended}"
# The 4 GiB logs only when the disk has room for them (or they are there).
free=$(df -B1 --output=avail "$dir" | tail -1)
for kind in "${kinds[@]}"; do
  for size in "${sizes[@]}"; do
    log="$dir/${name_of[$kind]}-$size.log"
    if [ "$size" = 4g ] && [ ! -f "$log" ]; then
      if [ "$free" -le $((${bytes_of[4g]} + 2 * 1024 * 1024 * 1024)) ]; then
        echo "(the 4 GiB $kind log is left out: $((free / 1024 / 1024 / 1024)) GiB free under $dir)"
        continue
      fi
      free=$((free - ${bytes_of[4g]}))
    fi
    make_log "$kind" "$size"
  done
done

echo "callers, 7 days listed, one thread; medians of $runs runs taken in turns, in seconds"
echo "(plain runs at the best vector level, ${levels[-1]}${BOARD_SIMD:+, or BOARD_SIMD=$BOARD_SIMD}; read(): $([ -n "$fault_lib" ] && echo "the log's mapping refused by $fault_lib" || echo "left out, the tests' preload library is not built"))"
for kind in "${kinds[@]}"; do
  for cache in "${caches[@]}"; do
    echo
    echo "## ${words[$kind]}; page cache: $(cache_words "$cache")"
    echo "load before: $(load_average)"
    echo
    echo "| log       | callers | rg -c  | grep -c | read() | /rg  | /read | s/GiB | RSS KiB | rows (expected) | targets |"
    echo "|-----------|---------|--------|---------|--------|------|-------|-------|---------|-----------------|---------|"
    : >"$dir/variants"
    for size in "${sizes[@]}"; do
      [ -f "$dir/${name_of[$kind]}-$size.log" ] && bench_log "$kind" "$size" "$cache"
    done
    echo
    echo "targets: callers <= ${rg_target[$kind]} x rg and <= ${read_target[$kind]} x read(), RSS <= $rss_target KiB, s/GiB the same at every size"
    echo
    echo "the same runs of callers at each vector level (BOARD_SIMD) and reading by read() (list: the same as the plain run's or not):"
    echo
    echo "| log       | run    | callers | /rg  | /read | RSS KiB | list      |"
    echo "|-----------|--------|---------|------|-------|---------|-----------|"
    cat "$dir/variants"
    echo
    echo "load after: $(load_average)"
  done
done
echo

bash "$here/bench_veskar.sh" "$build"
bash "$here/bench_quorvine.sh" "$build"
bash "$here/bench_bbsview.sh" "$build"
