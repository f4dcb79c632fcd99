# The settings store, the product catalog, the folder rules, and the options file with the text
# utilities.
jx_add_test(test_settings ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp)
jx_add_test(test_catalog ${CMAKE_CURRENT_LIST_DIR}/catalog_test.cpp)
# The rows are checked against the window's control ids.
target_include_directories(test_catalog PRIVATE ${PROJECT_SOURCE_DIR}/packages)
jx_add_test(test_folders ${CMAKE_CURRENT_LIST_DIR}/folders_test.cpp)
jx_add_test(test_options_text ${CMAKE_CURRENT_LIST_DIR}/options_text_test.cpp)

# The library search every program narrows at its start, shown with a library of our own planted
# beside the test program.
add_library(planted_library SHARED ${CMAKE_CURRENT_LIST_DIR}/planted_library.cpp)
set_target_properties(planted_library PROPERTIES PREFIX "" OUTPUT_NAME JXPlantedLibrary
                                                 RUNTIME_OUTPUT_DIRECTORY ${JX_TESTS_DIR})
jx_add_test(test_library_loading ${CMAKE_CURRENT_LIST_DIR}/library_loading_test.cpp)
add_dependencies(test_library_loading planted_library)
