# The download a user starts, end to end under Wine: the build's jx-viruv.exe when it cannot
# unpack, and a download packed from a folder of our own (a stand-in installer that ends with the
# exit code a case chooses, and a file in a sub-folder) for what it unpacks, runs and takes away.
if(TARGET jxrobot AND TARGET jx-viruv)
  set(JX_STANDIN_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/download-standin-source)
  add_custom_command(OUTPUT ${JX_STANDIN_SOURCE}.made
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${JX_STANDIN_SOURCE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${JX_STANDIN_SOURCE}/Samples
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:installer_standin> ${JX_STANDIN_SOURCE}/JXViruvSetup.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_FILE} ${JX_STANDIN_SOURCE}/Samples/QB_Notes.xls
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_FILE} "${JX_STANDIN_SOURCE}/read me.txt"
    COMMAND ${CMAKE_COMMAND} -E touch ${JX_STANDIN_SOURCE}.made
    DEPENDS installer_standin ${CMAKE_CURRENT_LIST_FILE}
    VERBATIM)
  jx_download(download_standin FOLDER ${JX_STANDIN_SOURCE} DEPENDS ${JX_STANDIN_SOURCE}.made
              OUTPUT_DIRECTORY ${JX_TOOLS_DIR} DESCRIPTION "JX-Veded Setup (a stand-in installer, for tests)")

  jx_add_test(test_download_e2e ${CMAKE_CURRENT_LIST_DIR}/download_e2e_test.cpp)
  target_link_libraries(test_download_e2e PRIVATE jxrobot jxstart)
  add_dependencies(test_download_e2e jx-viruv download_standin)
  jx_windows_path(JX_DOWNLOADS_FOLDER ${JX_DOWNLOADS_DIR})
  jx_windows_path(JX_STANDIN_SOURCE_FOLDER ${JX_STANDIN_SOURCE})
  target_compile_definitions(test_download_e2e PRIVATE "JX_DOWNLOADS_FOLDER=\"${JX_DOWNLOADS_FOLDER}\""
                                                       "JX_STANDIN_SOURCE=\"${JX_STANDIN_SOURCE_FOLDER}\"")
endif()

# The release command inside the finished build, on Linux: unsigned and signed with a throwaway
# certificate (scripts/release.sh, tests/release_check.sh).
add_test(NAME release COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/release_check.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(release PROPERTIES TIMEOUT 600)
