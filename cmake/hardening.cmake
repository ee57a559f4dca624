# Debian's hardening flags (dpkg-buildflags with hardening=+all) on Linux release builds, plus the
# stack-clash and control-flow protection that GCC 12 offers. They apply to every target, so the
# core and the front end inside a program are built as hardened as its main.cpp. The .deb's build
# (build type None) takes them from dpkg-buildflags instead (debian/rules), so none comes twice.
if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(release "$<CONFIG:Release,MinSizeRel>")
add_compile_options(
  "$<${release}:-fstack-protector-strong;-fstack-clash-protection;-fcf-protection>"
  "$<${release}:-Wformat;-Werror=format-security;-Wdate-time>")
add_compile_definitions("$<${release}:_FORTIFY_SOURCE=2>")
add_link_options("$<${release}:LINKER:-z,relro;LINKER:-z,now>")
