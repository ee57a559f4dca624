# The same sources give the same bytes wherever they are built: no build folder in a release
# build's binaries (debug builds keep full paths, for the debugger), and no link time in a Windows
# .exe.
if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  add_compile_options(
    "$<$<CONFIG:Release,MinSizeRel>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
    "$<$<CONFIG:Release,MinSizeRel>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")
endif()
if(MINGW)
  add_link_options(LINKER:--no-insert-timestamp)
endif()
