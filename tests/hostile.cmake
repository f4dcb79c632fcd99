# The hostile-machine suite: the real programs on machines with damaged settings, odd
# environments, locked or missing folders and an unfriendly Excel. One test program per program
# of the family; each case is its own CTest test (so the cases spread over the parallel slots) and
# prints "hostile | <program> | <case> | held". Run the suite alone with
#   bash scripts/test.sh -R Hostile
function(jx_add_hostile name program)
  jx_add_test(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE jxrobot exceldouble_control)
  add_dependencies(${name} ${program} standin)
endfunction()

jx_add_hostile(test_hostile_packages JXPackages ${CMAKE_CURRENT_LIST_DIR}/hostile_packages_test.cpp)
jx_add_hostile(test_hostile_launcher JXDelete ${CMAKE_CURRENT_LIST_DIR}/hostile_launcher_test.cpp)
jx_add_hostile(test_hostile_quicksetup JXViruvSetup ${CMAKE_CURRENT_LIST_DIR}/hostile_quicksetup_test.cpp)
add_dependencies(test_hostile_quicksetup JXStats1)
jx_add_hostile(test_hostile_quickdel JXViruvDel ${CMAKE_CURRENT_LIST_DIR}/hostile_quickdel_test.cpp)
