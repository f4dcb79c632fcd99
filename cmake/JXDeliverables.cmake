# The deliverables: the programs and the library a user installs, and nothing else, in bin/.
#
#   jx_deliverable(<target>)
#
# makes a program or DLL target a deliverable: built into bin/ (JX_BIN_DIR; bin/x86 in the 32-bit
# build of the same sources, cmake/JXX86Build.cmake) without symbols, and part of the target
# `deliverables`, which builds them all and keeps bin/ holding exactly them. The build writes their
# file names, one a line, to deliverables.txt in the build folder (the tests check bin/ against it).

add_custom_target(deliverables ALL
  COMMAND ${CMAKE_COMMAND} -DJX_LIST=${CMAKE_BINARY_DIR}/deliverables.txt -DJX_FOLDER=${JX_BIN_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/JXPruneBin.cmake
  COMMENT "Deliverables in ${JX_BIN_DIR}"
  VERBATIM)

function(jx_deliverable target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${JX_BIN_DIR})
  # Release builds ship stripped (about 1.1 MB a program instead of 2.7 MB).
  target_link_options(${target} PRIVATE -s)
  add_dependencies(deliverables ${target})
  set_property(GLOBAL APPEND PROPERTY JX_DELIVERABLES ${target})
endfunction()

# After every folder has named its deliverables: their file names, as the build makes them.
function(jx_write_deliverables_list)
  get_property(targets GLOBAL PROPERTY JX_DELIVERABLES)
  set(names "")
  foreach(target IN LISTS targets)
    string(APPEND names "$<TARGET_FILE_NAME:${target}>\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/deliverables.txt CONTENT "${names}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL jx_write_deliverables_list)
