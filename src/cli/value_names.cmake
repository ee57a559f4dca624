# The value names of the record table in records.h, read at configure time for the files made
# from it (the bash completion, the manual page, the fuzzer's dictionary), so that each name is
# written once. Sets, in record order:
#   SIE_VALUE_RECORDS      the record numbers
#   SIE_VALUE_LONG_NAMES   the long names
#   SIE_VALUE_SHORT_NAMES  the short names
#   SIE_VALUE_NAMES        the long names, then the short ones
set(records_header ${PROJECT_SOURCE_DIR}/src/settings_file/records.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${records_header})
file(READ ${records_header} records_text)
set(blank "[ \t\r\n]*")
set(row_pattern
    "[{]${blank}([0-9]+),${blank}&SettingsValues::[A-Za-z]+,${blank}\"([^\"]+)\",${blank}\"([^\"]+)\"")
string(REGEX MATCHALL "${row_pattern}" rows "${records_text}")
if(NOT rows)
  message(FATAL_ERROR "No value names found in the record table of ${records_header}")
endif()
set(SIE_VALUE_RECORDS)
set(SIE_VALUE_LONG_NAMES)
set(SIE_VALUE_SHORT_NAMES)
foreach(row IN LISTS rows)
  string(REGEX MATCH "${row_pattern}" row "${row}")
  list(APPEND SIE_VALUE_RECORDS ${CMAKE_MATCH_1})
  list(APPEND SIE_VALUE_LONG_NAMES ${CMAKE_MATCH_2})
  list(APPEND SIE_VALUE_SHORT_NAMES ${CMAKE_MATCH_3})
endforeach()
set(SIE_VALUE_NAMES ${SIE_VALUE_LONG_NAMES} ${SIE_VALUE_SHORT_NAMES})
