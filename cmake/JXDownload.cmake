# Downloads: one program that carries a whole installer folder and installs from it.
#
#   jx_download(<target> FOLDER <folder> OUTPUT_DIRECTORY <dir> DESCRIPTION "<what the file is>"
#               [OUTPUT_NAME <name>] [DEPENDS <targets or files that make the folder>] [EXCLUDE_FROM_ALL])
#
# packs every file of the folder into the program as a resource of its own (JXPackFolder.cmake, the
# packing step, run on every build of the target: a changed folder packs again) and links it with
# the unpacker (the target jxdownload, download/). The files are resources, never data appended to
# the program, so a signature appended to it later keeps it whole. The program is no deliverable:
# it lands in its own folder, stripped, with the version information and manifest every program of
# the family carries (jx_version_resource, cmake/JXDeliverables.cmake).

function(jx_download target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EXCLUDE_FROM_ALL" "FOLDER;OUTPUT_DIRECTORY;OUTPUT_NAME;DESCRIPTION" "DEPENDS")
  foreach(required FOLDER OUTPUT_DIRECTORY DESCRIPTION)
    if(NOT arg_${required})
      message(FATAL_ERROR "jx_download(${target}): give its ${required}")
    endif()
  endforeach()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-files.rc)
  add_custom_target(${target}_files
    COMMAND ${CMAKE_COMMAND} -DJX_FOLDER=${arg_FOLDER} -DJX_RC=${rc} -P ${JX_PACK_FOLDER_SCRIPT}
    BYPRODUCTS ${rc} ${rc}.names
    DEPENDS ${arg_DEPENDS}
    COMMENT "Packing ${arg_FOLDER} for ${target}"
    VERBATIM)
  set(all "")
  if(arg_EXCLUDE_FROM_ALL)
    set(all EXCLUDE_FROM_ALL)
  endif()
  add_executable(${target} WIN32 ${all} ${rc})
  add_dependencies(${target} ${target}_files)
  target_link_libraries(${target} PRIVATE jxdownload)
  target_link_options(${target} PRIVATE -s)
  jx_wide_entry(${target})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY})
  if(arg_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${arg_OUTPUT_NAME})
  endif()
  jx_version_resource(${target} "${arg_DESCRIPTION}")
endfunction()
set(JX_PACK_FOLDER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/JXPackFolder.cmake)
