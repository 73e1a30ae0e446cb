# What `cmake --install` (and `make install`) puts under the prefix: the
# programs and the sysop's tools in bin/, a man page for each in
# share/man/man1/, the README with the docs/ pages it links to, the sample
# control file and the scheduling examples in share/doc/boardtools/.
# `make uninstall` removes what install_manifest.txt lists.
include(GNUInstallDirs)

set(board_programs callers veskar quorvine bbsview)
install(TARGETS ${board_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(board_commands ${board_programs})

# Every program of tools/ is a tool for the sysop; the test helpers live in
# testing/ and are never installed, nor the benchmark's helpers
# (marked BOARD_BENCH_ONLY).
get_property(board_tool_targets DIRECTORY tools PROPERTY BUILDSYSTEM_TARGETS)
foreach(tool ${board_tool_targets})
  get_target_property(type ${tool} TYPE)
  get_target_property(bench_only ${tool} BOARD_BENCH_ONLY)
  if(type STREQUAL "EXECUTABLE" AND NOT bench_only)
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    list(APPEND board_commands ${tool})
  endif()
endforeach()

file(GLOB board_man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1)
install(FILES ${board_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Every installed command has its man page.
if(BOARD_TESTS)
  add_test(NAME ManPage.EveryInstalledCommand
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/check_man_page.sh --commands ${CMAKE_SOURCE_DIR}/man
            ${board_commands})
endif()

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB board_docs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md ${CMAKE_SOURCE_DIR}/docs/*.png)
install(FILES ${board_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES demo/callers.ctl DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(DIRECTORY contrib/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/contrib USE_SOURCE_PERMISSIONS)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DDOC_DIR=${CMAKE_INSTALL_DOCDIR} -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the files the last install put in place")
