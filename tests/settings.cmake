# The settings store, the product catalog, the folder rules, and the options file with the text
# utilities.
jx_add_test(test_settings ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp)
