# Sourced by the scripts that set a program's clock with libfaketime.
# faketime_library BUILD_DIR prints the library the build found (CMake writes
# its path to BUILD_DIR/faketime_library), or $FAKETIME_LIB when that is set.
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
