# The table reader of the build (cmake/read_rows.cmake) reads every row of a table as the C++ does,
# and fails the configure, naming the line, on any line it cannot read, so that no row is dropped
# or misread unseen.
# Usage: cmake -DREAD_ROWS=cmake/read_rows.cmake -DWORK=folder -P check_read_rows.cmake
# Run with -DTABLE=file as well, it prints each row it reads of the table file.
cmake_minimum_required(VERSION 3.25)
include(${READ_ROWS})
if(DEFINED TABLE)
  sie_read_rows(FILE ${TABLE} ROW "ROW key name text" "OTHER key")
  foreach(key IN LISTS ROW_KEYS)
    message(NOTICE "row ${key}|${ROW_${key}_name}|${ROW_${key}_text}")
  endforeach()
  message(NOTICE "others ${OTHER_KEYS}")
  return()
endif()

set(failures 0)
# Reads lines (given as one text) and checks that the reader's output matches expected.
function(expect case lines expected)
  set(table ${WORK}/${case}.def)
  file(WRITE ${table} "${lines}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DREAD_ROWS=${READ_ROWS} -DTABLE=${table}
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\n" " " said "${err}")
  string(REGEX REPLACE " +" " " said "${said}")
  if("${said}" MATCHES "${expected}")
    message(STATUS "ok: ${case}")
  else()
    message(STATUS "FAIL: ${case}: status ${status}, said: ${said}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

set(good "// a comment; with [ a bracket\n\nROW(1, one, \"first (a) [b] 'c'\")\n  // indented\nOTHER(x)\nROW(2, two, \"\")\n")
expect(ReadsEveryRow "${good}" "row 1\\|one\\|first \\(a\\) \\[b\\] 'c' row 2\\|two\\| others x")
expect(LastLineWithoutBreak "ROW(1, one, \"x\")\nOTHER(y)" "row 1\\|one\\|x others y")
expect(CommentInsideARow "ROW(1, one, /* the first */ \"x\")\nOTHER(y)\n" "def:1: a value is neither")
expect(TrailingComment "ROW(1, one, \"x\") // first\nOTHER(y)\n" "def:1: not a row")
expect(DesignatedInitializer "ROW(.key = 1, one, \"x\")\nOTHER(y)\n" "def:1: a value is neither")
expect(RowOverTwoLines "OTHER(y)\nROW(1, one,\n    \"x\")\n" "def:2: not a row")
expect(SemicolonInAText "OTHER(y)\nROW(1, one, \"a;b\")\n" "def:2: a value is neither")
expect(QuoteInAText "OTHER(y)\nROW(1, one, \"a\\\"b\")\n" "def:2: a value is neither")
expect(TooFewValues "OTHER(y)\nROW(1, one)\n" "def:2: 2 values where ROW has 3")
expect(UnknownMacro "OTHER(y)\nROW(1, one, \"x\")\nROWS(2, two, \"y\")\n" "def:3: not a row")
expect(SameKeyTwice "OTHER(y)\nROW(1, one, \"x\")\nROW(1, uno, \"y\")\n" "def:3: a second ROW 1")
expect(NoRowOfAMacro "ROW(1, one, \"x\")\n" "has no OTHER row")
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} cases failed")
endif()
