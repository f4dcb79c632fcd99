# Excel automation against the Excel double, and the companion library JXStats1.
jx_add_test(test_excel ${CMAKE_CURRENT_LIST_DIR}/excel_test.cpp)
target_link_libraries(test_excel PRIVATE exceldouble_control jxstart)

# The program the fatal-path tests start and watch.
add_executable(excel_fatal_child ${CMAKE_CURRENT_LIST_DIR}/excel_fatal_child.cpp)
target_link_libraries(excel_fatal_child PRIVATE jxcommon)
add_dependencies(test_excel excel_fatal_child)

# The companion, loaded by ordinal and also bound by ordinal 3 through its import library.
jx_add_test(test_companion ${CMAKE_CURRENT_LIST_DIR}/companion_test.cpp)
target_link_libraries(test_companion PRIVATE exceldouble_control jxstats1_import)
# Windows finds an imported DLL beside the program: a copy of the deliverable in tests/, renewed
# whenever the library is rebuilt.
add_custom_command(OUTPUT ${JX_TESTS_DIR}/JXStats1.dll
                   COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:JXStats1> ${JX_TESTS_DIR}/JXStats1.dll
                   DEPENDS JXStats1 $<TARGET_FILE:JXStats1>)
add_custom_target(test_companion_library DEPENDS ${JX_TESTS_DIR}/JXStats1.dll)
add_dependencies(test_companion test_companion_library)

# Both builds' export tables (read on Linux, no Wine), and the ordinal import of test_companion.
add_test(NAME companion_exports
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/companion_exports.sh
                 $<TARGET_FILE:JXStats1> ${JX_BIN_DIR}/x86/JXStats1.dll $<TARGET_FILE:test_companion>)
