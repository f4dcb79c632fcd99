# Registers one test program's cases with CTest when CTest starts (a test include file of
# tests/CMakeLists.txt, jx_add_test): the program lists its cases, and CTest gets one test per
# batch of consecutive cases, each batch run in one process (--gtest_filter naming its cases).
# Every Wine start of a test program costs about 0.15 s of processor time, which a run of a
# thousand cases paid a thousand times; the cases of a batch share one start, and each still finds
# the process as a new one has it (tests/support/process_state.h).
#
# The batch's size is JX_TEST_BATCH from the environment, or the build's JX_TEST_BATCH. With 1, each
# case is a test of its own named after the case, as CTest's own GoogleTest support names them
# (scripts/test.sh does so when it is given a selection). A batch is named after its first and last
# case.
#
# Set by the include file: JX_BATCH_PROGRAM (the test program), JX_BATCH_RUNNER (the Wine wrapper),
# JX_BATCH_WORKING_DIR, JX_BATCH_LIST (where the list of cases is kept), JX_BATCH_SIZE (the build's
# default), JX_BATCH_CASE_SECONDS (about how long one case takes), JX_BATCH_PROPERTIES (each test's
# properties).
get_filename_component(jx_batch_program_name "${JX_BATCH_PROGRAM}" NAME_WE)
if(NOT EXISTS "${JX_BATCH_PROGRAM}")
  add_test(${jx_batch_program_name}_NOT_BUILT ${jx_batch_program_name}_NOT_BUILT)
  return()
endif()

# The list, made again whenever the program is newer.
if(NOT EXISTS "${JX_BATCH_LIST}" OR NOT "${JX_BATCH_LIST}" IS_NEWER_THAN "${JX_BATCH_PROGRAM}")
  execute_process(COMMAND "${JX_BATCH_RUNNER}" "${JX_BATCH_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${JX_BATCH_WORKING_DIR}" TIMEOUT 60
                  OUTPUT_VARIABLE jx_batch_output RESULT_VARIABLE jx_batch_result)
  if(NOT jx_batch_result EQUAL 0)
    message(FATAL_ERROR "${JX_BATCH_PROGRAM} did not list its cases (${jx_batch_result}):\n${jx_batch_output}")
  endif()
  # "Suite." lines, each followed by "  Case" lines; a parameter's value follows a "#" and is no
  # part of the name (and may hold what a CMake list cannot).
  string(REGEX REPLACE "[ ]*#[^\n]*" "" jx_batch_output "${jx_batch_output}")
  string(REPLACE "\r" "" jx_batch_output "${jx_batch_output}")
  string(REPLACE "\n" ";" jx_batch_lines "${jx_batch_output}")
  set(jx_batch_cases "")
  set(jx_batch_suite "")
  foreach(line IN LISTS jx_batch_lines)
    if(line MATCHES "^([^ ]+)\\.$")
      set(jx_batch_suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+)$" AND jx_batch_suite)
      string(APPEND jx_batch_cases "${jx_batch_suite}.${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(NOT jx_batch_cases)
    message(FATAL_ERROR "${JX_BATCH_PROGRAM} listed no cases:\n${jx_batch_output}")
  endif()
  file(WRITE "${JX_BATCH_LIST}" "${jx_batch_cases}")
endif()
file(STRINGS "${JX_BATCH_LIST}" jx_batch_cases)

set(jx_batch_size "${JX_BATCH_SIZE}")
if(DEFINED ENV{JX_TEST_BATCH})
  set(jx_batch_size "$ENV{JX_TEST_BATCH}")
endif()
if(NOT jx_batch_size MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "JX_TEST_BATCH is \"${jx_batch_size}\", not a number of cases (1 or more)")
endif()

list(LENGTH jx_batch_cases jx_batch_count)
set(jx_batch_first 0)
while(jx_batch_first LESS jx_batch_count)
  list(SUBLIST jx_batch_cases ${jx_batch_first} ${jx_batch_size} jx_batch)
  list(GET jx_batch 0 jx_batch_name)
  list(LENGTH jx_batch jx_batch_length)
  if(jx_batch_length GREATER 1)
    list(GET jx_batch -1 jx_batch_last)
    string(APPEND jx_batch_name " ... ${jx_batch_last}")
  endif()
  list(JOIN jx_batch ":" jx_batch_filter)
  add_test("${jx_batch_name}" "${JX_BATCH_RUNNER}" "${JX_BATCH_PROGRAM}" "--gtest_filter=${jx_batch_filter}"
           --gtest_also_run_disabled_tests)
  math(EXPR jx_batch_cost "${JX_BATCH_CASE_SECONDS} * ${jx_batch_length}")
  set_tests_properties("${jx_batch_name}" PROPERTIES WORKING_DIRECTORY "${JX_BATCH_WORKING_DIR}" COST ${jx_batch_cost}
                                                     ${JX_BATCH_PROPERTIES})
  # A case alone in its process that GoogleTest skipped is shown as skipped; in a batch the others'
  # outcome decides.
  if(jx_batch_length EQUAL 1)
    set_tests_properties("${jx_batch_name}" PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endif()
  math(EXPR jx_batch_first "${jx_batch_first} + ${jx_batch_size}")
endwhile()
