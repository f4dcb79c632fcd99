# The 32-bit build of the deliverables (32-bit Windows, and 32-bit Excel, which loads only 32-bit
# libraries): this same source tree configured again with the i686 toolchain, tests and tools off,
# its deliverables into bin/x86. It is a step of this build, run on every build (its own make
# decides what is out of date), so a build never leaves a stale 32-bit file behind.

# Every JX_ setting of this build reaches the 32-bit build as it is here, a new one included, except
# those the 32-bit build sets itself: its folders of the deliverables and of the release get /x86,
# and it builds no tests, tools or 32-bit build of its own. Internal entries are what this build's
# folders publish to each other (window templates and the like), not settings.
set(JX_X86_OWN_SETTINGS JX_BUILD_X86 JX_BUILD_TOOLS JX_BUILD_TESTS JX_BIN_DIR JX_RELEASE_DIR)
set(JX_X86_SETTINGS)
get_property(JX_CACHE_ENTRIES GLOBAL PROPERTY CACHE_VARIABLES)
foreach(entry IN LISTS JX_CACHE_ENTRIES)
  if(NOT entry MATCHES "^JX_" OR entry IN_LIST JX_X86_OWN_SETTINGS)
    continue()
  endif()
  get_property(type CACHE ${entry} PROPERTY TYPE)
  if(type STREQUAL "INTERNAL" OR type STREQUAL "STATIC")
    continue()
  endif()
  list(APPEND JX_X86_SETTINGS "-D${entry}:${type}=${${entry}}")
endforeach()

# Under Make the 32-bit build shares this build's job slots; under Ninja (scripts/build.sh) it is one
# job of this build that would run as many of its own as Ninja's default (cores + 2), and starved
# this build's own chain: measured on 2 cores, the 64-bit steps ran one at a time beside its four.
# It takes half the cores, at least one.
set(JX_X86_BUILD_COMMAND)
if(CMAKE_GENERATOR MATCHES "Ninja")
  cmake_host_system_information(RESULT jx_cores QUERY NUMBER_OF_LOGICAL_CORES)
  math(EXPR jx_x86_jobs "(${jx_cores} + 1) / 2")
  set(JX_X86_BUILD_COMMAND BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j ${jx_x86_jobs})
endif()

include(ExternalProject)
ExternalProject_Add(deliverables_x86
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/x86-build
  PREFIX ${CMAKE_BINARY_DIR}/x86-build/steps
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-i686.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DJX_BIN_DIR=${JX_BIN_DIR}/x86
    -DJX_RELEASE_DIR=${JX_RELEASE_DIR}/x86
    -DJX_BUILD_X86=OFF
    -DJX_BUILD_TOOLS=OFF
    -DJX_BUILD_TESTS=OFF
  CMAKE_CACHE_ARGS ${JX_X86_SETTINGS}
  ${JX_X86_BUILD_COMMAND}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
add_dependencies(deliverables deliverables_x86)

# The release's 32-bit download is packed by the 32-bit build too (scripts/release.sh builds
# release_downloads after the deliverables, so the 32-bit build is current and not run again).
add_custom_target(release_download_x86
  COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}/x86-build --target release_download
  VERBATIM)
add_dependencies(release_downloads release_download_x86)
