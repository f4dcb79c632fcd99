# Where the build puts its files:
#   bin/        the deliverables only, what a user installs (bin/x86: their 32-bit builds)
#   tools/      everything else that runs: the Excel double, the robot and its stand-ins, the demo
#               seeder, helper programs that tests start
#   tests/      the test programs
# A program is a tool unless it says otherwise: jx_deliverable() moves it to bin/, jx_add_test() to
# tests/.

set(JX_BIN_DIR ${CMAKE_BINARY_DIR}/bin CACHE PATH "Folder of the deliverables (the 32-bit build sets its bin/x86)")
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
