# The hostile-machine suite: the real programs on machines with damaged settings, odd
# environments, locked or missing folders and an unfriendly Excel. One test program per program
# of the family; each runs all its cases in one process and prints one line per case and a closing
# count ("hostile | <program> | <case> | held"). Run it alone with
#   JX_BUILD_DIR=$PWD/build-mine bash scripts/test.sh -R hostile -V
function(jx_add_hostile name program source)
  if(NOT EXISTS ${source})
    return()
  endif()
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE jxtest jxrobot exceldouble_control GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${JX_TESTS_DIR}
                                           CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
  add_dependencies(${name} ${program})
  add_test(NAME hostile_${program} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  # All cases run one after the other in one process: more time than one case.
  set_tests_properties(hostile_${program} PROPERTIES TIMEOUT 1800)
endfunction()

if(TARGET jxrobot AND TARGET exceldouble_control)
  if(TARGET JXPackages)
    jx_add_hostile(test_hostile_packages JXPackages ${CMAKE_CURRENT_LIST_DIR}/hostile_packages_test.cpp)
  endif()
  if(TARGET JXDelete)
    jx_add_hostile(test_hostile_launcher JXDelete ${CMAKE_CURRENT_LIST_DIR}/hostile_launcher_test.cpp)
    if(TARGET test_hostile_launcher)
      add_dependencies(test_hostile_launcher standin)
    endif()
  endif()
  if(TARGET JXViruvSetup)
    jx_add_hostile(test_hostile_quicksetup JXViruvSetup ${CMAKE_CURRENT_LIST_DIR}/hostile_quicksetup_test.cpp)
    if(TARGET test_hostile_quicksetup)
      add_dependencies(test_hostile_quicksetup JXStats1)
    endif()
  endif()
  if(TARGET JXViruvDel)
    jx_add_hostile(test_hostile_quickdel JXViruvDel ${CMAKE_CURRENT_LIST_DIR}/hostile_quickdel_test.cpp)
  endif()
endif()
