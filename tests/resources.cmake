# Every deliverable's manifest and version information, read back from bin/ and bin/x86 (the files
# to check are the build's list of deliverables), and the downloads' from downloads/.
jx_add_test(test_resources ${CMAKE_CURRENT_LIST_DIR}/resources_test.cpp)
target_link_libraries(test_resources PRIVATE version ole32 oleaut32 uuid)
jx_windows_path(JX_DELIVERABLES_LIST ${CMAKE_BINARY_DIR}/deliverables.txt)
jx_windows_path(JX_DOWNLOADS_FOLDER ${JX_DOWNLOADS_DIR})
target_compile_definitions(test_resources PRIVATE "JX_DELIVERABLES_LIST=\"${JX_DELIVERABLES_LIST}\""
                                                  "JX_DOWNLOADS_FOLDER=\"${JX_DOWNLOADS_FOLDER}\""
                                                  "JX_EXPECTED_VERSION=\"${JX_VERSION}\"")
# Both builds of every deliverable and of the download, current.
add_dependencies(test_resources deliverables jx-viruv)

# Every program's entry narrows the library search first, and no code of the family runs before it
# (no static constructors), read from the sources and the objects on Linux.
add_test(NAME program_entries
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/program_entries_check.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
