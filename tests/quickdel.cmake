# The Veded uninstaller: its procedure against the real registry, files and the Excel double (and
# its real dialog created in the test), and the real JXViruvDel.exe end to end.
if(TARGET quickdel_logic AND TARGET exceldouble_control)
  jx_add_test(test_quickdel_logic
    ${CMAKE_CURRENT_LIST_DIR}/quickdel_logic_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/quickdel_window_test.cpp
    ${JX_QUICKDEL_RC})
  target_link_libraries(test_quickdel_logic PRIVATE quickdel_logic exceldouble_control)
endif()

if(TARGET jxrobot AND TARGET JXViruvDel AND TARGET exceldouble_control)
  jx_add_test(test_quickdel_e2e ${CMAKE_CURRENT_LIST_DIR}/quickdel_e2e_test.cpp)
  target_link_libraries(test_quickdel_e2e PRIVATE jxrobot exceldouble_control jxcommon)
  add_dependencies(test_quickdel_e2e JXViruvDel)
endif()
