# Read by CTest when it starts (a TEST_INCLUDE_FILES script of tests/): one test for each file of
# src/ that the build compiles, sources_pass_clang_tidy:src/<path>, which runs the checks
# .clang-tidy names over that file as the build's compile_commands.json compiles it. Each file a
# test of its own, CTest spreads them over the cores with the other tests, the longest first.
# Set before CTest reads it: SIE_CLANG_TIDY, SIE_SOURCE_DIR, SIE_BINARY_DIR.
set(database ${SIE_BINARY_DIR}/compile_commands.json)
if(NOT EXISTS ${database})
  message(FATAL_ERROR "${database} is missing: clang-tidy has no file to check")
endif()
file(READ ${database} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON source GET "${commands}" ${index} file)
  string(FIND "${source}" "${SIE_SOURCE_DIR}/src/" at)
  if(NOT at EQUAL 0)
    # A unity build's files are not in the database one by one: clang-tidy would not see them.
    if(source MATCHES "/Unity/unity_[^/]*$")
      file(STRINGS ${source} included REGEX "^#include \"${SIE_SOURCE_DIR}/src/")
      if(included)
        message(FATAL_ERROR "${source} compiles files of src/ as one: clang-tidy checks only a "
                            "build that compiles each alone (UNITY_BUILD off)")
      endif()
    endif()
    continue()
  endif()
  file(RELATIVE_PATH name ${SIE_SOURCE_DIR} ${source})
  # The build's GCC-only warning flags mean nothing to clang, and are no finding.
  add_test(sources_pass_clang_tidy:${name} ${SIE_CLANG_TIDY} -quiet -p ${SIE_BINARY_DIR}
           --extra-arg=-Wno-unknown-warning-option ${source})
  # The static analyzer's time grows with the file's size, which CTest's COST ranks them by: the
  # largest start first, so that no long one is left running alone at the end.
  file(SIZE ${source} bytes)
  math(EXPR cost "1 + ${bytes} / 1000")
  set_tests_properties(sources_pass_clang_tidy:${name} PROPERTIES COST ${cost} LABELS clang-tidy)
endforeach()
