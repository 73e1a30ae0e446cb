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

# now_us prints the wall clock in microseconds, without starting a process.
now_us() { echo "${EPOCHREALTIME/[.,]/}"; }

# median prints the middle one of the numbers on its input, one a line.
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# load_average prints the machine's load averages of 1, 5 and 15 minutes.
load_average() { cut -d' ' -f1-3 /proc/loadavg; }

# from_disk FILE leaves the file's pages in the page cache as a log read
# from disk has them: written out, dropped, then read once, so the kernel
# reads it ahead in large pieces (folios of up to some MiB).
from_disk() {
  sync --data "$1"
  dd if="$1" iflag=nocache count=0 status=none
  cat "$1" >/dev/null
}

# as_appended FILE leaves the file's pages in the page cache as a board
# that appends its log line by line leaves them: in 4 KiB pieces. The pages
# are dropped, then the file is written over in place with its own bytes,
# 4 KiB a write: dd reads it a MiB at a time with O_DIRECT, past the page
# cache (a buffered read would bring the large pieces of read-ahead back),
# and each buffered write of 4 KiB makes one page of its own, as the
# board's small appends do. Rewriting in place needs no second copy on the
# disk, and the bytes never change, so reading ahead of the writes is safe.
# Written out at the end, so no writeback runs with the timing.
as_appended() {
  sync --data "$1"
  dd if="$1" iflag=nocache count=0 status=none
  if ! dd if="$1" of="$1" iflag=direct ibs=1M obs=4K conv=notrunc status=none 2>/dev/null; then
    echo "(no O_DIRECT reads of $1 here: its pages are left as read from disk)" >&2
    from_disk "$1"
    return
  fi
  sync --data "$1"
}

# with_cache MODE FILE puts the file in the page cache the way MODE names:
# disk (from_disk) or appended (as_appended).
with_cache() {
  case $1 in
    disk) from_disk "$2" ;;
    appended) as_appended "$2" ;;
    *) echo "unknown page cache mode $1 (disk or appended)" >&2; return 1 ;;
  esac
}

# cache_words MODE prints how the page cache holds a file in MODE, for the tables.
cache_words() {
  case $1 in
    disk) echo "read from disk (the kernel's read-ahead: large pieces)" ;;
    appended) echo "as the board appends it (4 KiB pieces)" ;;
  esac
}
