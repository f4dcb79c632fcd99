# The settings store, the product catalog, the folder rules, and the options file with the text
# utilities.
jx_add_test(test_settings ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp)
jx_add_test(test_catalog ${CMAKE_CURRENT_LIST_DIR}/catalog_test.cpp)
# The rows are checked against the window's control ids.
target_include_directories(test_catalog PRIVATE ${PROJECT_SOURCE_DIR}/packages)
jx_add_test(test_folders ${CMAKE_CURRENT_LIST_DIR}/folders_test.cpp)
jx_add_test(test_options_text ${CMAKE_CURRENT_LIST_DIR}/options_text_test.cpp)
