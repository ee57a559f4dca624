# A GoogleTest executable's tests as CTest tests. Built for the machine it runs on, each test is
# one, as gtest_discover_tests makes them. Under Wine (the Windows cross build) each suite is one,
# its tests in one process: a Wine process takes long to start and end, and one per test costs
# several times the processor time of one per suite (docs/testing.md has the figures measured).
#   sie_discover_gtests(target [PROPERTIES name value...])
# Under Wine the executable lists its suites when CTest starts, not when it is linked, so that the
# build needs no Wine, and again only once it is rebuilt.
#
# Run as a script (cmake -DEXECUTABLE=... -DEMULATOR=... -DLIST=... -P this file), it writes that
# list, one suite per line.
if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${EMULATOR} ${EXECUTABLE} --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${status}): ${listing}")
  endif()
  # "Suite." starts a suite (a typed one adds "  # TypeParam = ..."); its tests are indented.
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      string(APPEND suites "${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(suites STREQUAL "")
    message(FATAL_ERROR "${EXECUTABLE} lists no suite: ${listing}")
  endif()
  file(WRITE ${LIST} "${suites}")
  return()
endif()

include(GoogleTest)
set(SIE_GTEST_DISCOVERY ${CMAKE_CURRENT_LIST_FILE})

function(sie_discover_gtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PROPERTIES")
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${arg_PROPERTIES})
    return()
  endif()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(emulator "")
  foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    string(APPEND emulator "\"${word}\" ")
  endforeach()
  set(properties "")
  foreach(word IN LISTS arg_PROPERTIES)
    string(APPEND properties " \"${word}\"")
  endforeach()
  file(GENERATE OUTPUT ${include_file} CONTENT "\
set(executable \"$<TARGET_FILE:${target}>\")
if(NOT EXISTS \"${list_file}\" OR \"\${executable}\" IS_NEWER_THAN \"${list_file}\")
  execute_process(COMMAND \"${CMAKE_COMMAND}\" \"-DEXECUTABLE=\${executable}\"
                          \"-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}\" \"-DLIST=${list_file}\"
                          -P \"${SIE_GTEST_DISCOVERY}\"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE \"${list_file}\")
  endif()
endif()
if(EXISTS \"${list_file}\")
  file(STRINGS \"${list_file}\" suites)
  foreach(suite IN LISTS suites)
    add_test(\"\${suite}\" ${emulator}\"\${executable}\" \"--gtest_filter=\${suite}.*\")
    set_tests_properties(\"\${suite}\" PROPERTIES
                         SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\"${properties})
  endforeach()
else()
  add_test(${target}_NOT_LISTED ${target}_NOT_LISTED)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
