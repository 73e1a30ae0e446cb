#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a copy of its seed corpus,
# several at once, each with a temporary directory of its own that must be
# empty again at the end. Fails when a target crashes or leaves files behind.
# Runs from any directory.
#   tools/fuzz.sh [BUILD_DIR [SECONDS [JOBS]]]   (the project's build-fuzz/, 60 s, 8 jobs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-fuzz}" && pwd)
seconds=${2:-60}
jobs=${3:-8}

# target, seed corpus, longest input (the records of a user file are 1 KiB each)
targets=(
  "fuzz_control_file callers/fuzz/corpus_control 4096"
  "fuzz_call_scan tests/fuzz/corpus_call_scan 4096"
  "fuzz_veskar_user_record veskar/fuzz/corpus_user_record 180"
  "fuzz_veskar_settings veskar/fuzz/corpus_settings 1796"
  "fuzz_quorvine quorvine/fuzz/corpus_quorvine 40000"
  "fuzz_quorvine_settings_block quorvine/fuzz/corpus_settings_block 261"
  "fuzz_key_decoder terminal/fuzz/corpus_keys 4096"
  "fuzz_utf8 text/fuzz/corpus_utf8 4096"
  "fuzz_display_reader bbsview/fuzz/corpus_display 8192"
  "fuzz_mecca_compiler bbsview/fuzz/corpus_mecca 8192"
)

# The targets that read files write them there: memory when it can be had,
# as the display files they commit are synced to disk.
tmp_base=$build/fuzz-work
if [ -d /dev/shm ] && [ -w /dev/shm ]; then tmp_base=/dev/shm; fi

# run_target NAME SEEDS MAX_LEN: one run, its verdict in $work/result.
run_target() {
  local name=$1 seeds=$root/$2 max_len=$3
  local work="$build/fuzz-work/$name"
  rm -f "$work/result"
  mkdir -p "$work/corpus" "$work/crashes"
  cp -n "$seeds"/* "$work/corpus/" 2>/dev/null || true
  local tmp verdict=ok
  tmp=$(mktemp -d "$tmp_base/board-$name.XXXXXX")
  TMPDIR="$tmp" "$build/bin/$name" -max_total_time="$seconds" -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix="$work/crashes/" "$work/corpus" \
    >"$work/log.txt" 2>&1 || verdict=crash
  if [ "$verdict" = ok ] && [ -n "$(ls -A "$tmp")" ]; then verdict="left files in $tmp"; fi
  [ "$verdict" != ok ] || rmdir "$tmp"
  [ "$verdict" != crash ] || rm -rf "$tmp"
  echo "$verdict" >"$work/result"
}

for t in "${targets[@]}"; do
  read -r name seeds max_len <<<"$t"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "== $name for ${seconds}s"
  run_target "$name" "$seeds" "$max_len" &
done
wait

status=0
printf '%-28s %12s %8s %7s  %s\n' target executions seconds corpus result
for t in "${targets[@]}"; do
  read -r name _ <<<"$t"
  work="$build/fuzz-work/$name"
  result=$(cat "$work/result" 2>/dev/null || echo crash)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -n 1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$work/log.txt" | tail -n 1)
  printf '%-28s %12s %8s %7s  %s\n' "$name" "${runs:--}" "${took:--}" \
    "$(ls "$work/corpus" | wc -l)" "$result"
  if [ "$result" != ok ]; then
    status=1
    tail -n 30 "$work/log.txt"
    echo "$name: $result; inputs in $work/crashes"
  fi
done
exit $status
