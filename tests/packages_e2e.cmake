# The robot's own tests, and the package manager driven end to end through its window.
if(TARGET jxrobot)
  jx_add_test(test_robot ${PROJECT_SOURCE_DIR}/tools/robot/robot_test.cpp)
  target_link_libraries(test_robot PRIVATE jxrobot)
  add_dependencies(test_robot robot_fixture)
endif()
