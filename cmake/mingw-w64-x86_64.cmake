# Cross-builds the Windows front end with Debian's mingw-w64; the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SIE_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix thread model gives the full standard library (std::thread, std::mutex).
set(CMAKE_C_COMPILER ${SIE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SIE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SIE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SIE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: the C and C++ runtimes and winpthread linked in, only system DLLs left.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The tests run under Wine, its prefix kept inside the build folder.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-in-build ${CMAKE_BINARY_DIR}/wineprefix
    wine)
