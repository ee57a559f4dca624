# The names in the record table (src/settings_file/records.def) and in the command line's table of
# commands and options (src/cli/command_line.def), read at configure time for the files made from
# them, so that each name is written once. The C++ includes the same files. Sets, each in its
# table's order:
#   SIE_VALUE_RECORDS      the record numbers
#   SIE_VALUE_LONG_NAMES   the long names
#   SIE_VALUE_SHORT_NAMES  the short names
#   SIE_VALUE_NAMES        the long names, then the short ones
#   SIE_CLI_COMMANDS       the commands' names
#   SIE_CLI_OPTIONS        the options, by their names in the table (Json, Help, ...), and for each
#                          SIE_CLI_OPTION_<option>_LONG, _SHORT ("" for none), _COMMAND and _PLACE
#   SIE_CLI_OPTION_NAMES   every name of every option, long then short

include(${CMAKE_CURRENT_LIST_DIR}/read_rows.cmake)

sie_read_rows(FILE ${PROJECT_SOURCE_DIR}/src/settings_file/records.def
              ROW "SIE_RECORD record short long label")
set(SIE_VALUE_RECORDS ${SIE_RECORD_KEYS})
set(SIE_VALUE_LONG_NAMES)
set(SIE_VALUE_SHORT_NAMES)
foreach(record IN LISTS SIE_VALUE_RECORDS)
  list(APPEND SIE_VALUE_LONG_NAMES ${SIE_RECORD_${record}_long})
  list(APPEND SIE_VALUE_SHORT_NAMES ${SIE_RECORD_${record}_short})
endforeach()
set(SIE_VALUE_NAMES ${SIE_VALUE_LONG_NAMES} ${SIE_VALUE_SHORT_NAMES})

sie_read_rows(FILE ${PROJECT_SOURCE_DIR}/src/cli/command_line.def
              ROW "SIE_COMMAND kind name operands" "SIE_OPTION option long short command place")
set(SIE_CLI_COMMANDS)
foreach(kind IN LISTS SIE_COMMAND_KEYS)
  list(APPEND SIE_CLI_COMMANDS ${SIE_COMMAND_${kind}_name})
endforeach()
set(SIE_CLI_OPTIONS ${SIE_OPTION_KEYS})
set(SIE_CLI_OPTION_NAMES)
foreach(option IN LISTS SIE_CLI_OPTIONS)
  foreach(column long short command place)
    string(TOUPPER ${column} name)
    set(SIE_CLI_OPTION_${option}_${name} "${SIE_OPTION_${option}_${column}}")
  endforeach()
  # The command an option belongs to, by its name; empty for one that asks for a command.
  set(SIE_CLI_OPTION_${option}_COMMAND_NAME "")
  if(DEFINED SIE_COMMAND_${SIE_OPTION_${option}_command}_name)
    set(SIE_CLI_OPTION_${option}_COMMAND_NAME "${SIE_COMMAND_${SIE_OPTION_${option}_command}_name}")
  endif()
  list(APPEND SIE_CLI_OPTION_NAMES ${SIE_OPTION_${option}_long})
endforeach()
foreach(option IN LISTS SIE_CLI_OPTIONS)
  if(NOT SIE_OPTION_${option}_short STREQUAL "")
    list(APPEND SIE_CLI_OPTION_NAMES ${SIE_OPTION_${option}_short})
  endif()
endforeach()
