# Warnings are errors on the project's own targets only, never on what they include from outside.
function(sie_set_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX /permissive-)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wconversion
                                             -Wsign-conversion -Wshadow -Werror)
  endif()
endfunction()
