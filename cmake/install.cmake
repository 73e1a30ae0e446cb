# What `cmake --install` (and `make install`) puts under the prefix: the
# programs, the sysop's tools and the nightly batch in bin/, a man page for
# each in share/man/man1/ and its bash completion in
# share/bash-completion/completions/, the nightly service and timer in
# lib/systemd/system/ (naming the batch where it is installed), the README
# with the docs/ pages and pictures it links to, LICENSE, NEWS, the sample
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

# The nightly batch, and its units naming the batch where this install puts
# it: the prefix is known only at install time (cmake --install --prefix).
install(PROGRAMS contrib/boardtools-nightly DESTINATION ${CMAKE_INSTALL_BINDIR})
list(APPEND board_commands boardtools-nightly)
foreach(unit boardtools-nightly.service boardtools-nightly.timer)
  set(made ${CMAKE_BINARY_DIR}/units/${unit})
  install(CODE "
    file(READ \"${CMAKE_SOURCE_DIR}/contrib/${unit}\" text)
    string(REPLACE /usr/local/bin/boardtools-nightly
           \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/boardtools-nightly\" text \"\${text}\")
    file(WRITE \"${made}\" \"\${text}\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\" TYPE FILE
         FILES \"${made}\")")
endforeach()

# One completion for every command, under each command's name, where
# bash-completion looks it up when the command is first completed.
foreach(command ${board_commands})
  install(FILES contrib/boardtools.bash-completion DESTINATION share/bash-completion/completions
          RENAME ${command})
endforeach()

file(GLOB board_man_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/man/*.1)
install(FILES ${board_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Every installed command has its man page.
if(BOARD_TESTS)
  add_test(NAME ManPage.EveryInstalledCommand
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/check_man_page.sh --commands ${CMAKE_SOURCE_DIR}/man
            ${board_commands})
endif()

install(FILES README.md LICENSE NEWS DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB board_docs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md ${CMAKE_SOURCE_DIR}/docs/*.png)
install(FILES ${board_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES demo/callers.ctl DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(DIRECTORY contrib/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/contrib USE_SOURCE_PERMISSIONS)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DDOC_DIR=${CMAKE_INSTALL_DOCDIR} -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the files the last install put in place")
