# What the tests need from the system, found once. When a piece is missing the
# tests are left out of this build (the programs and tools still build) and
# one line names the Debian packages to install; `make test` then stops with
# that line.

set(board_missing "")

find_package(GTest QUIET)
if(NOT GTest_FOUND)
  list(APPEND board_missing "libgtest-dev libgmock-dev")
endif()

# The end-to-end tests drive the programs on a pseudo-terminal read through libvterm.
find_library(VTERM_LIBRARY vterm)
find_path(VTERM_INCLUDE_DIR vterm.h)
if(NOT VTERM_LIBRARY OR NOT VTERM_INCLUDE_DIR)
  list(APPEND board_missing "libvterm-dev")
endif()

# The tests and the benchmarks set the programs' clock by preloading libfaketime
# (or give its path with -DFAKETIME_LIBRARY=PATH).
if(NOT FAKETIME_LIBRARY)
  list(APPEND board_missing "faketime")
endif()

# The packages go to BUILD/tests_missing too (empty when none is missing),
# where `make test` reads them.
if(board_missing)
  list(JOIN board_missing " " board_missing)
  message(NOTICE "Tests off: install the Debian packages ${board_missing} to build them")
  set(BOARD_TESTS OFF)
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/tests_missing CONTENT "${board_missing}\n")
