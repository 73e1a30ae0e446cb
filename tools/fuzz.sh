#!/usr/bin/env bash
# Runs each fuzz target for a bounded time on a copy of its seed corpus.
# Runs from any directory.
#   tools/fuzz.sh [BUILD_DIR [SECONDS]]   (the project's build-fuzz/ when not given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-fuzz}" && pwd)
seconds=${2:-60}
status=0
for target in fuzz_control_file:callers/fuzz/corpus_control fuzz_log_scan:callers/fuzz/corpus_log; do
  name=${target%%:*}
  seeds=$root/${target#*:}
  work="$build/fuzz-work/$name"
  mkdir -p "$work/corpus" "$work/crashes"
  cp -n "$seeds"/* "$work/corpus/" 2>/dev/null || true
  echo "== $name for ${seconds}s"
  if ! "$build/bin/$name" -max_total_time="$seconds" -max_len=4096 -artifact_prefix="$work/crashes/" \
      "$work/corpus" 2>"$work/log.txt"; then
    status=1
    tail -n 30 "$work/log.txt"
    echo "$name: crash; inputs in $work/crashes"
  else
    grep -E '^#[0-9]+.*(DONE|pulse)' "$work/log.txt" | tail -n 1 || true
  fi
done
exit $status
