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

  # The installer binds isExcelOpen by ordinal 3, not by name (read on Linux, no Wine).
  add_test(NAME quicksetup_imports
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/companion_exports.sh
                   $<TARGET_FILE:JXStats1> ${JX_BIN_DIR}/x86/JXStats1.dll $<TARGET_FILE:JXViruvSetup>)
endif()
