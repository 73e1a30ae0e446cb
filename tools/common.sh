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

# veskar_cfg BUILD_DIR FILE OFFSET SYSOP BOARD LOG_DIR LIST_DIR LOG TODAY USERLIST
# writes a new VESKAR.CFG at FILE (replacing one that is there) through
# veskar-settings, byte for byte as the setup form would write it: the
# sysop, the board name, the log and display directories (relative ones
# count from where veskar runs), the log file, today's and the user list's
# file names, and OFFSET as the saved log position.
veskar_cfg() {
  "$1/bin/veskar-settings" --new --force -f "$2" "log_offset=$3" "sysop_name=$4" \
    "board_name=$5" "maximus_dir=$6" "output_dir=$7" "log_file_name=$8" \
    "callers_file_name=$9" "userlist_file_name=${10}"
}
