# The uninstall launcher end to end: the real JXDelete.exe copied under the names a user meets,
# driven by the robot, with stand-ins for the programs it starts.
if(TARGET jxrobot AND TARGET JXDelete)
  jx_add_test(test_launcher_e2e ${CMAKE_CURRENT_LIST_DIR}/launcher_e2e_test.cpp)
  target_link_libraries(test_launcher_e2e PRIVATE jxrobot)
  add_dependencies(test_launcher_e2e JXDelete standin)
endif()
