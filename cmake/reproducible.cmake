# The same sources give the same bytes wherever they are built: no build folder in the binaries,
# and no link time in a Windows .exe.
if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()
if(MINGW)
  add_link_options(LINKER:--no-insert-timestamp)
endif()
