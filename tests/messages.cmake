jx_add_test(test_messages ${CMAKE_CURRENT_LIST_DIR}/messages_test.cpp)
