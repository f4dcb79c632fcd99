# Where the build puts its files:
#   bin/        the deliverables only, what a user installs (bin/x86: their 32-bit builds)
#   tools/      everything else that runs: the Excel double, the robot and its stand-ins, the demo
#               seeder, helper programs that tests start
#   tests/      the test programs
#   downloads/  the downloads a user starts (jx-viruv.exe, jx-viruv-x86.exe): no deliverables, and
#               not installed, so not in bin/
#   release/    what scripts/release.sh packs and signs (release/x86: the 32-bit build's)
# A program is a tool unless it says otherwise: jx_deliverable() moves it to bin/, jx_add_test() to
# tests/.

set(JX_BIN_DIR ${CMAKE_BINARY_DIR}/bin CACHE PATH "Folder of the deliverables (the 32-bit build sets its bin/x86)")
set(JX_DOWNLOADS_DIR ${CMAKE_BINARY_DIR}/downloads CACHE PATH "Folder of the downloads (the 32-bit build puts its own there too)")
set(JX_RELEASE_DIR ${CMAKE_BINARY_DIR}/release CACHE PATH "Folder of the release's packing (the 32-bit build sets its release/x86)")
set(JX_TOOLS_DIR ${CMAKE_BINARY_DIR}/tools)
set(JX_TESTS_DIR ${CMAKE_BINARY_DIR}/tests)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${JX_TOOLS_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${JX_TOOLS_DIR})

# jx_windows_path(<var> <linux path>): the path as a program in a Wine prefix names it (drive Z: is
# the Linux root), with its backslashes doubled, ready to be a C string literal in a compile
# definition: target_compile_definitions(t PRIVATE "NAME=\"${var}\"").
function(jx_windows_path var path)
  string(REPLACE "/" "\\\\" windows "Z:${path}")
  set(${var} "${windows}" PARENT_SCOPE)
endfunction()
