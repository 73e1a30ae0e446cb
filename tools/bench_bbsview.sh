#!/usr/bin/env bash
# bbsview on hostile display files of 4 sizes each (bells, ESC[2J, CR LF
# line ends, the letter A, ESC[9999B), in every mode (show into a file,
# --check, --html): wall time, seconds per MiB (the same at every size when
# time is linear) and peak resident size (GNU time), which must stay under
# 64 MiB whatever the file.
#   tools/bench_bbsview.sh BUILD_DIR
# BBSVIEW=path benchmarks another build of the program; SIZES="KiB ..."
# other sizes (default 4, 8, 16 and 32 MiB); KINDS="bells ..." some inputs.
set -euo pipefail
export LC_ALL=C
build=$(cd "$1" && pwd)
bbsview=${BBSVIEW:-$build/bin/bbsview}
work="$build/bench/bbsview"
sizes=${SIZES:-"4096 8192 16384 32768"}
kinds=${KINDS:-"bells clear line-ends letters down"}
mkdir -p "$work"

# make_input NAME KIB PATTERN: the pattern repeated to KIB KiB ("crlf": CR LF).
make_input() {
  local file="$work/$1-$2k.BBS"
  if [ ! -f "$file" ]; then
    if [ "$3" = crlf ]; then yes $'\r'; else yes "$3" | tr -d '\n'; fi | head -c $(($2 * 1024)) >"$file"
  fi
  echo "$file"
}

# run_one MODE FILE: prints "seconds peak-KiB output-bytes" of one run.
run_one() {
  local mode=$1 file=$2 args=()
  rm -rf "$work/web"
  case $mode in
    show) args=("$file") ;;
    check) args=(--check "$file") ;;
    html) args=(--html "$file" -o "$work/web") ;;
  esac
  # Counted through a pipe: --check on bells writes gigabytes.
  local bytes
  bytes=$({ /usr/bin/time -f '%e %M' -o "$work/time" "$bbsview" "${args[@]}" 2>/dev/null || true; } |
    wc -c)
  if [ "$mode" = html ]; then bytes=$(stat -c %s "$work/web/$(basename "$file").html"); fi
  echo "$(tail -n 1 "$work/time") $bytes"  # after "Command exited with non-zero status"
}

peak=0
echo "bbsview on hostile files ($(basename "$bbsview"); load before: $(uptime | sed 's/.*load average: //'))"
echo
echo "| input | mode | size KiB | seconds | s/MiB | peak RSS KiB | output bytes |"
echo "|---|---|---|---|---|---|---|"
# Each a pattern that `yes` repeats.
declare -A patterns=([bells]=$'\a' [clear]=$'\e[2J' [line-ends]=crlf [letters]=A
  [down]=$'\e[9999B')
for name in $kinds; do
  pattern=${patterns[$name]}
  for mode in show check html; do
    for k in $sizes; do
      file=$(make_input "$name" "$k" "$pattern")
      read -r s rss bytes < <(run_one "$mode" "$file")
      [ "$rss" -gt "$peak" ] && peak=$rss
      printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$name" "$mode" "$k" "$s" \
        "$(awk -v a="$s" -v k="$k" 'BEGIN {printf "%.3f", a / (k / 1024)}')" "$rss" "$bytes"
    done
  done
done
echo
echo "highest peak RSS: $peak KiB (target: under 65536 KiB in every mode); load after: $(uptime | sed 's/.*load average: //')"
