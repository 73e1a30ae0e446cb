# What the tests need from the system, found once. A missing piece stops the
# configure step with the Debian package that provides it.

find_package(GTest QUIET)
if(NOT GTest_FOUND)
  message(FATAL_ERROR
    "GoogleTest not found: install the Debian packages libgtest-dev and libgmock-dev "
    "(or configure with -DBOARD_TESTS=OFF)")
endif()

# The end-to-end tests drive the programs on a pseudo-terminal read through libvterm.
find_library(VTERM_LIBRARY vterm)
find_path(VTERM_INCLUDE_DIR vterm.h)
if(NOT VTERM_LIBRARY OR NOT VTERM_INCLUDE_DIR)
  message(FATAL_ERROR
    "libvterm not found: install the Debian package libvterm-dev "
    "(or configure with -DBOARD_TESTS=OFF)")
endif()

# The tests and the benchmarks set the programs' clock by preloading libfaketime.
if(NOT FAKETIME_LIBRARY)
  message(FATAL_ERROR
    "libfaketime.so.1 not found: install the Debian package faketime, or give its path "
    "with -DFAKETIME_LIBRARY=PATH (or configure with -DBOARD_TESTS=OFF)")
endif()
