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

# sie_read_rows(FILE ROW "MACRO COLUMN..." [ROW ...]) reads a table file whose every line is blank,
# a // comment, or one row MACRO(value, ...) of a macro ROW names, with a value for each COLUMN:
# a word, or a text in double quotes with no '"', '\' or ';' in it. Any other line fails the
# configure, so that no row can be dropped unseen. For each row, in the file's order, it appends
# the first value to MACRO_KEYS and sets MACRO_<first value>_<COLUMN> to each value.
function(sie_read_rows)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" FILE ROW)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_FILE})
  foreach(row IN LISTS arg_ROW)
    string(REPLACE " " ";" columns "${row}")
    list(POP_FRONT columns macro)
    set(columns_of_${macro} ${columns})
    set(${macro}_KEYS)
  endforeach()
  file(READ ${arg_FILE} text)
  set(number 0)
  # Line by line without CMake's lists, which a ';' or a '[' in a line would split or join.
  while(NOT text STREQUAL "")
    math(EXPR number "${number} + 1")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(line "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${end} line)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${text}" ${end} -1 text)
    endif()
    if("${line}" MATCHES "^[ \t]*(//.*)?$")
      continue()
    endif()
    set(where "${arg_FILE}:${number}")
    set(macro "")
    if("${line}" MATCHES "^([A-Z_]+)[(](.*)[)]$")
      set(macro ${CMAKE_MATCH_1})
      set(rest "${CMAKE_MATCH_2}")
    endif()
    if(macro STREQUAL "" OR NOT DEFINED columns_of_${macro})
      message(FATAL_ERROR "${where}: not a row of this table: ${line}")
    endif()
    set(values)
    while(TRUE)
      if(NOT "${rest}" MATCHES "^([A-Za-z0-9_]+|\"[^\"\\;]*\")(, (.*))?$")
        message(FATAL_ERROR "${where}: a value is neither a word nor a plain text: ${line}")
      endif()
      set(value "${CMAKE_MATCH_1}")
      set(more "${CMAKE_MATCH_2}")
      set(rest "${CMAKE_MATCH_3}")
      string(REGEX REPLACE "^\"(.*)\"$" "\\1" value "${value}")
      # A placeholder keeps an empty text a list element of its own; taken off again below.
      list(APPEND values "<${value}>")
      if(more STREQUAL "")
        break()
      endif()
    endwhile()
    list(LENGTH values given)
    list(LENGTH columns_of_${macro} wanted)
    if(NOT given EQUAL wanted)
      message(FATAL_ERROR "${where}: ${given} values where ${macro} has ${wanted}: ${line}")
    endif()
    list(GET values 0 key)
    string(REGEX REPLACE "^<(.*)>$" "\\1" key "${key}")
    if(key IN_LIST ${macro}_KEYS)
      message(FATAL_ERROR "${where}: a second ${macro} ${key}")
    endif()
    list(APPEND ${macro}_KEYS ${key})
    foreach(column value IN ZIP_LISTS columns_of_${macro} values)
      string(REGEX REPLACE "^<(.*)>$" "\\1" value "${value}")
      set(${macro}_${key}_${column} "${value}" PARENT_SCOPE)
    endforeach()
  endwhile()
  foreach(row IN LISTS arg_ROW)
    string(REGEX MATCH "^[^ ]+" macro "${row}")
    if(NOT ${macro}_KEYS)
      message(FATAL_ERROR "${arg_FILE} has no ${macro} row")
    endif()
    set(${macro}_KEYS ${${macro}_KEYS} PARENT_SCOPE)
  endforeach()
endfunction()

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
