# The Veded installer: its procedure run with a recording window against the real registry and
# files, and the real JXViruvSetup.exe started from a source folder as a user would start it.
if(TARGET jxquicksetup_logic)
  jx_add_test(test_quicksetup_logic ${CMAKE_CURRENT_LIST_DIR}/quicksetup_logic_test.cpp)
  target_link_libraries(test_quicksetup_logic PRIVATE jxquicksetup_logic)
  add_dependencies(test_quicksetup_logic standin clearing_standin)
endif()

if(TARGET JXViruvSetup AND TARGET jxrobot AND TARGET exceldouble_control)
  jx_add_test(test_quicksetup_e2e ${CMAKE_CURRENT_LIST_DIR}/quicksetup_e2e_test.cpp)
  target_link_libraries(test_quicksetup_e2e PRIVATE jxrobot exceldouble_control)
  add_dependencies(test_quicksetup_e2e JXViruvSetup JXStats1 standin clearing_standin)
endif()
# The import of isExcelOpen by ordinal 3, in both builds, is checked with every deliverable's
# tables (the test "deliverables").
