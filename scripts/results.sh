# Sourced by the stages in scripts/test.d. run_ctest RUN ARGUMENT... runs ctest with the arguments;
# under scripts/test, which gives each stage a folder of its own in SIE_TEST_RESULTS, the run also
# writes its results there as JUnit XML (RUN.xml), which scripts/test-results reads. RUN.run,
# written first, lets it tell a run that left no results (one killed, say) from no run at all.
run_ctest() {
  local run=$1
  shift
  if [ -z "${SIE_TEST_RESULTS:-}" ]; then
    ctest "$@"
    return
  fi
  : >"$SIE_TEST_RESULTS/$run.run"
  # An absolute path: CTest would take a relative one from the build folder.
  ctest --output-junit "$(cd "$SIE_TEST_RESULTS" && pwd)/$run.xml" "$@"
}
