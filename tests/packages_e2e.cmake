# The robot's own tests, and the package manager driven end to end through its window.
if(TARGET jxrobot)
  jx_add_test(test_robot ${PROJECT_SOURCE_DIR}/tools/robot/robot_test.cpp)
  target_link_libraries(test_robot PRIVATE jxrobot)
  add_dependencies(test_robot robot_fixture)
endif()

if(TARGET jxrobot AND TARGET JXPackages AND TARGET exceldouble_control)
  jx_add_test(test_packages_e2e ${CMAKE_CURRENT_LIST_DIR}/packages_e2e_test.cpp)
  target_link_libraries(test_packages_e2e PRIVATE jxrobot exceldouble_control)
  add_dependencies(test_packages_e2e JXPackages standin)
endif()

# The window's remaining buttons end to end: what they start through the shell goes to recorders
# registered in the test prefix; the products' uninstallers are a stand-in.
if(TARGET jxrobot AND TARGET JXPackages AND TARGET exceldouble_control)
  jx_add_test(test_packages_commands_e2e ${CMAKE_CURRENT_LIST_DIR}/packages_commands_e2e_test.cpp)
  target_link_libraries(test_packages_commands_e2e PRIVATE jxrobot exceldouble_control)
  add_dependencies(test_packages_commands_e2e JXPackages standin uninstaller_standin)
endif()
