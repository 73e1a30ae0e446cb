#!/usr/bin/env bash
# Formats the project's C++ with its .clang-format (Google, 100 columns):
# every .h and .cc file git tracks. Runs from any directory.
#   tools/format.sh           rewrites the files in place
#   tools/format.sh --check   lists the files that are not formatted; fails if any
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" >/dev/null ||
  { echo "$clang_format not found: install the Debian package clang-format" >&2; exit 2; }

cd "$root"
files=()
while IFS= read -r -d '' f; do
  [ -f "$f" ] && files+=("$f")  # a tracked file deleted in the worktree is left out
done < <(git ls-files -z -- '*.h' '*.cc')

if [ "${1:-}" != "--check" ]; then
  [ ${#files[@]} -eq 0 ] || "$clang_format" -i -- "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  "$clang_format" --dry-run --Werror -- "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "not formatted (make format rewrites them):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "all ${#files[@]} files formatted"
