# The family's life cycle across the five programs, on a machine of its own: scripts/lifecycle.sh
# copies the fresh test prefix, hands the test the build's download (jx-viruv.exe) and runs the test
# program there under the null driver (the same script, without --ctest, takes the pictures). Two
# machines: 32-bit Office 2007 (lifecycle) and 64-bit Microsoft 365 (lifecycle_microsoft365).
add_executable(test_lifecycle ${CMAKE_CURRENT_LIST_DIR}/lifecycle_test.cpp ${CMAKE_CURRENT_LIST_DIR}/lifecycle_snapshot.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/lifecycle_pictures.cpp)
target_link_libraries(test_lifecycle PRIVATE jxtest GTest::gtest_main jxrobot exceldouble_control)
set_target_properties(test_lifecycle PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${JX_TESTS_DIR})
add_dependencies(test_lifecycle deliverables jx-viruv uninstaller_standin)
add_test(NAME lifecycle COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/lifecycle.sh --ctest --office office2007)
add_test(NAME lifecycle_microsoft365
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/lifecycle.sh --ctest --office microsoft365)
set_tests_properties(lifecycle lifecycle_microsoft365
                     PROPERTIES TIMEOUT 600 ENVIRONMENT "JX_BUILD_DIR=${CMAKE_BINARY_DIR}")
# The same for a user whose profile folder is outside the prefix's ANSI code page: C:\users\Łukasz.
add_test(NAME lifecycle_user_outside_code_page COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/lifecycle.sh --ctest --user "Łukasz")
set_tests_properties(lifecycle_user_outside_code_page PROPERTIES TIMEOUT 600 ENVIRONMENT "JX_BUILD_DIR=${CMAKE_BINARY_DIR}")
