# board_test(NAME SOURCES... LIBS libs... [PROGRAMS targets...])
# One GoogleTest binary per folder; PROGRAMS are built first and their paths
# reach the tests as BIN_<TARGET> (upper case) compile definitions.
function(board_test name)
  if(NOT BOARD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROGRAMS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  foreach(prog ${T_PROGRAMS})
    string(TOUPPER ${prog} up)
    string(REPLACE "-" "_" up ${up})
    add_dependencies(${name} ${prog})
    target_compile_definitions(${name} PRIVATE BIN_${up}="$<TARGET_FILE:${prog}>")
  endforeach()
  target_compile_definitions(${name} PRIVATE
    SOURCE_DIR="${CMAKE_SOURCE_DIR}" BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# board_fuzzer(NAME SOURCE LIBS...): a libFuzzer target, built only with BOARD_FUZZ.
function(board_fuzzer name source)
  if(NOT BOARD_FUZZ)
    return()
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# board_short_read_test(TEST NAME FILTER): runs the tests of the GoogleTest
# binary TEST that FILTER names again, with the fault_inject library making
# every read of a file whose name holds "disturbed" short: half of what was
# asked, or a random length, and EINTR every third read.
function(board_short_read_test test name filter)
  if(NOT BOARD_TESTS)
    return()
  endif()
  add_dependencies(${test} fault_inject)
  foreach(mode half random)
    add_test(NAME ${name}.ShortReads.${mode} COMMAND ${test} --gtest_filter=${filter})
    set_tests_properties(${name}.ShortReads.${mode} PROPERTIES TIMEOUT 300 ENVIRONMENT
      "LD_PRELOAD=$<TARGET_FILE:fault_inject>;FAULT_SHORT_READ=${mode};FAULT_EINTR=3;FAULT_PATH=disturbed;ASAN_OPTIONS=verify_asan_link_order=0")
  endforeach()
endfunction()
