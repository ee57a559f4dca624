# Installs FILE as NAME.gz in DESTINATION, compressed as Debian installs its documentation: gzip -9n
# leaves out the file's name and time, so the same FILE always gives the same bytes.
find_program(SIE_GZIP gzip REQUIRED)
function(sie_install_gzipped file destination name)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/gzipped/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
    COMMAND ${SIE_GZIP} -9nf ${copy}
    DEPENDS ${file}
    COMMENT "Compressing ${name}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "gzipped_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${copy}.gz)
  install(FILES ${copy}.gz DESTINATION ${destination})
endfunction()
