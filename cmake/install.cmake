# What `cmake --install` (and `make install`) puts under the prefix: the
# programs and the sysop's tools in bin/, the man pages in share/man/man1/,
# the README, the sample control file and the scheduling examples in
# share/doc/boardtools/. `make uninstall` removes what install_manifest.txt lists.
include(GNUInstallDirs)

install(TARGETS callers veskar quorvine bbsview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Every program of tools/ is a tool for the sysop; the test helpers live in
# platform/testing/ and are never installed, nor the benchmark's helpers
# (marked BOARD_BENCH_ONLY).
get_property(board_tool_targets DIRECTORY tools PROPERTY BUILDSYSTEM_TARGETS)
foreach(tool ${board_tool_targets})
  get_target_property(type ${tool} TYPE)
  get_target_property(bench_only ${tool} BOARD_BENCH_ONLY)
  if(type STREQUAL "EXECUTABLE" AND NOT bench_only)
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

file(GLOB board_man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1)
install(FILES ${board_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES demo/callers.ctl DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(DIRECTORY contrib/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/contrib USE_SOURCE_PERMISSIONS)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DDOC_DIR=${CMAKE_INSTALL_DOCDIR} -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the files the last install put in place")
