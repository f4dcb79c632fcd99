# The package manager's steps, run without its window (real registry and files).
if(TARGET jxpackages_logic)
  jx_add_test(test_packages_logic ${CMAKE_CURRENT_LIST_DIR}/packages_logic_test.cpp)
  target_link_libraries(test_packages_logic PRIVATE jxpackages_logic)
endif()
