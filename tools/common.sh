# Shell functions the benchmark and demo scripts share; sourced, never run.

# faketime_library BUILD_DIR prints the libfaketime the build found (CMake
# writes its path to BUILD_DIR/faketime_library), or $FAKETIME_LIB when set.
faketime_library() {
  if [ -n "${FAKETIME_LIB:-}" ]; then
    echo "$FAKETIME_LIB"
    return
  fi
  local lib
  lib=$(cat "$1/faketime_library" 2>/dev/null || true)
  if [ -z "$lib" ] || [ ! -r "$lib" ]; then
    echo "libfaketime not found for $1: install the faketime package and configure again," \
      "or set FAKETIME_LIB" >&2
    return 1
  fi
  echo "$lib"
}

# last_call_clock LOG prints the moment of the last calling line in the tail
# of a system log as "YYYY-MM-DD HH:MM:SS" (this year), for FAKETIME.
last_call_clock() {
  local last
  last=$(tail -c 4096 "$1" | grep -a '^+' | tail -n 1 | cut -c3-17)
  date -d "$(echo "$last" | awk '{print $2, $1}') $(date +%Y) $(echo "$last" | awk '{print $3}')" \
    '+%Y-%m-%d %H:%M:%S'
}

# veskar_cfg OFFSET TEXT... prints a VESKAR.CFG: each TEXT as a length byte
# and 255 places, zero-filled, then OFFSET (the saved log position) as four
# little-endian bytes. The texts are sysop, board name, log and display
# directories, log file, today's and user list file names.
veskar_cfg() {
  local offset=$1 s
  shift
  for s in "$@"; do
    printf "\\$(printf '%03o' "${#s}")"
    printf '%s' "$s"
    head -c $((255 - ${#s})) /dev/zero
  done
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((offset & 255)) $(((offset >> 8) & 255)) \
    $(((offset >> 16) & 255)) $(((offset >> 24) & 255)))"
}
