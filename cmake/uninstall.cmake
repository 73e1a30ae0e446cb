# Removes every file that the last `cmake --install` of a build put in place,
# as its install_manifest.txt lists them (below $DESTDIR when the install was
# staged), then the suite's documentation folder once nothing else is in it.
#   cmake -DMANIFEST=BUILD/install_manifest.txt -DDOC_DIR=share/doc/boardtools
#         -P cmake/uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "${MANIFEST} not found: nothing was installed from this build")
endif()
file(STRINGS "${MANIFEST}" installed)
list(TRANSFORM installed PREPEND "$ENV{DESTDIR}")
set(doc_folders "")
foreach(file ${installed})
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
  string(FIND "${file}" "/${DOC_DIR}/" at)
  if(DOC_DIR AND at GREATER_EQUAL 0)
    string(SUBSTRING "${file}" 0 ${at} prefix)
    list(APPEND doc_folders "${prefix}/${DOC_DIR}")
  endif()
endforeach()
list(REMOVE_DUPLICATES doc_folders)
foreach(folder ${doc_folders})
  file(GLOB_RECURSE left LIST_DIRECTORIES false "${folder}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()
