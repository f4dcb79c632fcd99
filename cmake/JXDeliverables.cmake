# The deliverables: the programs and the library a user installs, and nothing else, in bin/.
#
#   jx_deliverable(<target> DESCRIPTION "<what the file is, as its Properties page shows it>")
#
# makes a program or DLL target a deliverable: built into bin/ (JX_BIN_DIR; bin/x86 in the 32-bit
# build of the same sources, cmake/JXX86Build.cmake) without symbols, and part of the target
# `deliverables`, which builds them all and keeps bin/ holding exactly them. The build writes their
# file names, one a line, to deliverables.txt in the build folder (the tests check bin/ against it).
#
# Every deliverable carries version information (version.rc.in: the company, the family's product
# name, the description, JX_VERSION, its file name), and every program also its application manifest
# (deliverable.manifest.in: runs as invoker, the Windows versions it knows, common controls 6, system
# DPI awareness). Both are generated per target in its build folder from those two templates; a DLL
# gets no manifest of its own (it runs in its host's context). The mingw-w64 toolchain of Debian
# links no default manifest (its default-manifest.o is not installed), so the one here is the
# program's only one.

set(JX_COMPANY_NAME "VORN")
set(JX_PRODUCT_NAME "JX Excel add-in family")
set(JX_MANIFEST_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/deliverable.manifest.in)
set(JX_VERSION_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version.rc.in)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${JX_VERSION_TEMPLATE})

add_custom_target(deliverables ALL
  COMMAND ${CMAKE_COMMAND} -DJX_LIST=${CMAKE_BINARY_DIR}/deliverables.txt -DJX_FOLDER=${JX_BIN_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/JXPruneBin.cmake
  COMMENT "Deliverables in ${JX_BIN_DIR}"
  VERBATIM)

# jx_wide_entry(<target>): a program starts at wWinMain: the C runtime's start-up then calls no ANSI
# function either (the programs call Windows in its wide forms only, common/wide.h). A library has
# no entry of that kind and is left as it is.
function(jx_wide_entry target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE -municode)
  endif()
endfunction()

function(jx_deliverable target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION" "")
  if(NOT arg_DESCRIPTION)
    message(FATAL_ERROR "jx_deliverable(${target}): give the file's DESCRIPTION (its version information shows it)")
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${JX_BIN_DIR})
  # Release builds ship stripped (about 1.1 MB a program instead of 2.7 MB).
  target_link_options(${target} PRIVATE -s)
  jx_wide_entry(${target})
  add_dependencies(deliverables ${target})
  set_property(GLOBAL APPEND PROPERTY JX_DELIVERABLES ${target})
  jx_version_resource(${target} "${arg_DESCRIPTION}")
endfunction()

# jx_version_numbers(<out var>): JX_VERSION ("7.1") as the four numbers of a Windows version, comma
# separated ("7,1,0,0"); stops the configure when it is not one to four numbers up to 65535.
function(jx_version_numbers var)
  if(NOT JX_VERSION MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
    message(FATAL_ERROR "JX_VERSION \"${JX_VERSION}\" is not a version of one to four numbers (7.1, 7.1.2)")
  endif()
  string(REPLACE "." ";" numbers "${JX_VERSION}")
  foreach(number IN LISTS numbers)
    if(number GREATER 65535)
      message(FATAL_ERROR "JX_VERSION \"${JX_VERSION}\": ${number} does not fit a version's 16 bits")
    endif()
  endforeach()
  list(LENGTH numbers count)
  while(count LESS 4)
    list(APPEND numbers 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(JOIN numbers "," joined)
  set(${var} "${joined}" PARENT_SCOPE)
endfunction()

# jx_version_resource(<target> <description>): the target's version resource and, for a program,
# its manifest, generated into the target's build folder and compiled into it.
function(jx_version_resource target description)
  jx_version_numbers(JX_VERSION_COMMAS)
  string(REPLACE "," "." JX_VERSION_QUAD "${JX_VERSION_COMMAS}")
  # The file name as the build makes it (OUTPUT_NAME, PREFIX, SUFFIX), known at generation time.
  set(JX_FILE_NAME "$<TARGET_FILE_NAME:${target}>")
  get_target_property(type ${target} TYPE)

  set(JX_MANIFEST_RESOURCE "")
  set(JX_FILE_TYPE VFT_DLL)
  if(type STREQUAL "EXECUTABLE")
    set(JX_FILE_TYPE VFT_APP)
    # Named after the program's file (two targets may make programs of one name).
    get_target_property(JX_MANIFEST_NAME ${target} OUTPUT_NAME)
    if(NOT JX_MANIFEST_NAME)
      set(JX_MANIFEST_NAME ${target})
    endif()
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      set(JX_MANIFEST_ARCH amd64)
    else()
      set(JX_MANIFEST_ARCH x86)
    endif()
    string(REPLACE "&" "&amp;" JX_FILE_DESCRIPTION "${description}")
    string(REPLACE "<" "&lt;" JX_FILE_DESCRIPTION "${JX_FILE_DESCRIPTION}")
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${JX_MANIFEST_TEMPLATE} ${manifest} @ONLY)
    set(JX_MANIFEST_RESOURCE "CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${manifest}\"")
  endif()

  # A double quote inside a resource string is written twice.
  string(REPLACE "\"" "\"\"" JX_FILE_DESCRIPTION "${description}")
  file(READ ${JX_VERSION_TEMPLATE} template)
  string(CONFIGURE "${template}" content @ONLY)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  file(GENERATE OUTPUT ${rc} CONTENT "${content}")
  target_sources(${target} PRIVATE ${rc})
  if(type STREQUAL "EXECUTABLE")
    # The resource compiler reads the manifest; a changed manifest recompiles the resource.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${manifest})
  endif()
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
