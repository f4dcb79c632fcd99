# The package manager's steps against the real registry and files, and its real window created in
# the test (the program's window templates and icon are linked in). Tests that need Excel use the
# Excel double registered in the prefix.
if(TARGET jxpackages_logic AND TARGET exceldouble_control)
  jx_add_test(test_packages_logic
    ${CMAKE_CURRENT_LIST_DIR}/packages_logic_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packages_window_test.cpp
    ${JX_PACKAGES_RC})
  target_link_libraries(test_packages_logic PRIVATE jxpackages_logic exceldouble_control)
endif()

# The remaining commands of the package manager's window: demos, shortcut, web site, developer
# boxes, uninstall and download; and the window's default command.
if(TARGET jxpackages_logic AND TARGET exceldouble_control)
  jx_add_test(test_packages_commands_logic
    ${CMAKE_CURRENT_LIST_DIR}/packages_commands_logic_test.cpp
    ${JX_PACKAGES_RC})
  target_link_libraries(test_packages_commands_logic PRIVATE jxpackages_logic exceldouble_control)
endif()
