jx_add_test(test_addins ${CMAKE_CURRENT_LIST_DIR}/addins_test.cpp)
jx_add_test(test_removal ${CMAKE_CURRENT_LIST_DIR}/removal_test.cpp)
