# Registers every test function of a Qt Test executable, every data row apart, as a CTest test of
# its own named executable.function or executable.function:row, so that CTest can run them many at
# a time and repeat one alone. As gtest_discover_tests does for GoogleTest, the executable lists
# them itself after each build.
#   sie_discover_qt_tests(target [TIMEOUT seconds] [LABELS label...] [ENVIRONMENT name=value...]
#                         [NAME name] [LAUNCHER command...] [FIXTURES fixture...]
#                         [EXCLUDE function...])
# NAME replaces the target's name in the tests' names, LAUNCHER runs each one through a command
# of its own, FIXTURES are the CTest fixtures each requires, and the functions named in EXCLUDE
# are left out. sie_add_qt_gui_test, at the end,
# builds a window test and registers it so.
#
# Run as a script (cmake -DEXECUTABLE=... -DOUTPUT=... -P this file), it writes that list.
if(CMAKE_SCRIPT_MODE_FILE)
  # Listing is not testing: a sanitizer build's leak check at exit stays out of it.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
                          ${EXECUTABLE} -datatags
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${EXECUTABLE} -datatags failed: ${status}")
  endif()
  # One line per function and row: "TestClass function [row]".
  string(REGEX REPLACE "\n$" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(tests "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[^ ]+ ([^ ]+) (.+)$")
      string(APPEND tests "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}\n")
    elseif(line MATCHES "^[^ ]+ ([^ ]+)$")
      string(APPEND tests "${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  file(WRITE ${OUTPUT} "${tests}")
  return()
endif()

set(SIE_QT_TEST_DISCOVERY ${CMAKE_CURRENT_LIST_FILE})

function(sie_discover_qt_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT;NAME"
                        "LABELS;ENVIRONMENT;LAUNCHER;FIXTURES;EXCLUDE")
  if(NOT DEFINED arg_NAME)
    set(arg_NAME ${target})
  endif()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.txt)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}_include.cmake)
  get_property(listed TARGET ${target} PROPERTY SIE_QT_TESTS_LISTED)
  if(NOT listed)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:${target}> -DOUTPUT=${list_file}
              -P ${SIE_QT_TEST_DISCOVERY}
      BYPRODUCTS ${list_file}
      VERBATIM)
    set_property(TARGET ${target} PROPERTY SIE_QT_TESTS_LISTED TRUE)
  endif()
  string(JOIN "|" excluded ${arg_EXCLUDE})
  set(launcher "")
  foreach(word IN LISTS arg_LAUNCHER)
    string(APPEND launcher "\"${word}\" ")
  endforeach()
  set(properties "")
  if(DEFINED arg_TIMEOUT)
    string(APPEND properties " TIMEOUT ${arg_TIMEOUT}")
  endif()
  if(arg_LABELS)
    string(APPEND properties " LABELS \"${arg_LABELS}\"")
  endif()
  if(arg_ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT \"${arg_ENVIRONMENT}\"")
  endif()
  if(arg_FIXTURES)
    string(APPEND properties " FIXTURES_REQUIRED \"${arg_FIXTURES}\"")
  endif()
  file(GENERATE OUTPUT ${include_file} CONTENT "\
if(EXISTS \"${list_file}\")
  file(STRINGS \"${list_file}\" tests)
  foreach(test IN LISTS tests)
    if(test MATCHES \"^(${excluded})(:|\$)\")
      continue()
    endif()
    add_test(\"${arg_NAME}.\${test}\" ${launcher}\"$<TARGET_FILE:${target}>\" \"\${test}\")
    set_tests_properties(\"${arg_NAME}.\${test}\" PROPERTIES${properties})
  endforeach()
else()
  add_test(${arg_NAME}_NOT_BUILT ${arg_NAME}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# A Qt window or dialog test: the executable, built as every target is, and its functions as tests
# labelled gui, on the offscreen platform; where Weston is at hand (tests/wayland), each once more
# as target@wayland.function, labelled wayland, on the Wayland platform in the shared Weston. A
# test of the window itself (EVERY_COMPOSITOR), whose frame depends on the compositor, runs where
# sway is at hand as target@sway.function in the shared sway too, but the SIE_NOT_ON_sway names.
#   sie_add_qt_gui_test(target SOURCES source... LIBRARIES library... [EVERY_COMPOSITOR]
#                       [NOT_ON_WAYLAND function...])
function(sie_add_qt_gui_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EVERY_COMPOSITOR" "" "SOURCES;LIBRARIES;NOT_ON_WAYLAND")
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} Qt6::Test)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  sie_set_warnings(${target})
  sie_discover_qt_tests(${target} LABELS gui TIMEOUT 120
                        ENVIRONMENT QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8)
  set(compositors ${SIE_WAYLAND_COMPOSITORS})
  if(NOT arg_EVERY_COMPOSITOR)
    list(FILTER compositors INCLUDE REGEX "^weston$")
  endif()
  foreach(compositor IN LISTS compositors)
    set(name ${target}@${compositor})
    if(compositor STREQUAL "weston")
      set(name ${target}@wayland)
    endif()
    sie_discover_qt_tests(${target} NAME ${name} LABELS wayland TIMEOUT 120
                          ENVIRONMENT LC_ALL=C.UTF-8
                          LAUNCHER ${SIE_WAYLAND_LAUNCHER_${compositor}} FIXTURES ${compositor}
                          EXCLUDE ${arg_NOT_ON_WAYLAND} ${SIE_NOT_ON_${compositor}})
  endforeach()
endfunction()
