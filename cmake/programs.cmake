# What every program the packages carry gets, whichever front end defines it: its install rule, and
# on Windows the DLL search that leaves out the .exe's own folder and a stripped release .exe. The
# hardening flags are every target's (cmake/hardening.cmake).
function(sie_set_up_programs)
  foreach(program IN LISTS ARGN)
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(WIN32)
      # The program's entry point calls platform::LoadDllsFromSystemFolderOnly() first.
      target_link_libraries(${program} PRIVATE windows_platform)
      # The same for the DLLs the .exe imports, resolved before its entry point runs; GNU ld 2.40
      # cannot write the load configuration that would carry this flag.
      if(MSVC)
        target_link_options(${program} PRIVATE /DEPENDENTLOADFLAG:0x800)
      endif()
      if(MINGW)
        # A stripped release .exe; stripping it afterwards would stamp the time into it again.
        target_link_options(${program} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
      endif()
    endif()
  endforeach()
endfunction()
