# The probe calls glibc's checking pread: the release build fortifies what it can check.
# cmake -DPROGRAM=... -DNM=... -P check_fortified.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} -D ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} cannot read ${PROGRAM}")
endif()
if(NOT symbols MATCHES "__pread_chk")
  message(FATAL_ERROR "${PROGRAM} calls pread unchecked: the build is not fortified")
endif()
message(STATUS "${PROGRAM} calls __pread_chk")
