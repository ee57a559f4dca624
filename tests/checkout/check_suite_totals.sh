#!/usr/bin/env bash
# scripts/test adds up what its stages' CTest runs leave, as a copy of it shows with stages made up
# for it: tests that fail, with XML's own characters and bytes that are no UTF-8 in their output,
# and a test that cannot run; a stage that dies before any test, one whose second CTest run is
# killed, one that runs no CTest at all. Then scripts/windows-programs, which lets the zip take
# programs built before only when they come from the tree as it is.
# Usage: check_suite_totals.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/scripts/test.d" "$copy/failing" "$copy/killed"
cp "$source_dir"/scripts/{test,test-results,results.sh,deps,windows-programs,tree-stamp,programs.list} \
  "$copy/scripts/"
cd "$copy"

cat >failing/CMakeLists.txt <<'EOF'
cmake_minimum_required(VERSION 3.21)
project(failing NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME special COMMAND sh -c "printf 'a < b && \"c\" \\377 end\\nlast\\n'; exit 1")
add_test(NAME skipped COMMAND sh -c "exit 77")
set_tests_properties(skipped PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME disabled COMMAND false)
set_tests_properties(disabled PROPERTIES DISABLED TRUE)
add_test(NAME missing COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/no-such-program)
EOF
cat >killed/CMakeLists.txt <<'EOF'
cmake_minimum_required(VERSION 3.21)
project(killed NONE)
enable_testing()
add_test(NAME first COMMAND true)
add_test(NAME second COMMAND true)
add_test(NAME killer COMMAND sh -c "kill -KILL $PPID")
set_tests_properties(killer PROPERTIES LABELS killer)
EOF
stage() {
  printf '#!/usr/bin/env bash\nset -euo pipefail\ncd "$(dirname "$0")/../.."\nsource scripts/results.sh\n%s\n' \
    "$2" >"scripts/test.d/$1"
  chmod +x "scripts/test.d/$1"
}
stage 10-fails 'cmake -S failing -B build/failing >/dev/null
run_ctest failing --test-dir build/failing --output-on-failure'
stage 20-dies 'exit 3'
stage 30-killed 'cmake -S killed -B build/killed >/dev/null
run_ctest whole --test-dir build/killed -LE killer
run_ctest cut --test-dir build/killed -L killer || true'
stage 40-passes 'run_ctest passes --test-dir build/killed -LE killer'
stage 50-no-ctest 'echo "no test run"'

status=0
{ ./scripts/test; } >run.log 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "scripts/test passed; its output: $(cat run.log)"
# Its lines after the last blank one, but the times.
ending=$(tac run.log | sed '/^$/q' | tac | grep -vE ' [0-9]+ min [0-9]{2} s$')
expected=$(cat <<'EOF'

--- 10-fails: special (Failed), its last lines:
a < b && "c" [NON-UTF-8-BYTE-0xFF] end
last
--- 10-fails: missing (Not Run), its last lines:
Unable to find executable: NO-SUCH-PROGRAM
Stages that failed: 10-fails 20-dies 30-killed 50-no-ctest
Failed: 10-fails: special (Failed)
Failed: 10-fails: missing (Not Run)
Failed: 30-killed: its CTest run 'cut' left no results
6 passed, 5 failed
EOF
)
ending=${ending//"$copy/failing/no-such-program"/NO-SUCH-PROGRAM}
[ "$ending" = "$expected" ] || fail "scripts/test ended with:
$ending
rather than:
$expected"
grep -q '^100% tests passed, 0 tests failed out of 2$' run.log || fail "CTest's own output is not in the log"

# The programs kept are taken for the tree they were built from, and for no other.
cp "$source_dir/.gitignore" . && git init -q && git add -A && git -c user.name=t -c user.email=t@t commit -qm tree
mkdir -p build/windows/src
while IFS= read -r program; do echo "$program" >"build/windows/src/$program.exe"; done < <(grep -v '^#' scripts/programs.list)
kept=$(scripts/windows-programs folder)
scripts/windows-programs keep build/windows "$(scripts/windows-programs stamp)"
[ "$(scripts/windows-programs check "$kept")" = "$kept" ] || fail "the programs just kept are not taken"
echo changed >>failing/CMakeLists.txt
[ -z "$(scripts/windows-programs check "$kept")" ] || fail "programs of a tree since changed are taken"
git checkout -q failing/CMakeLists.txt
scripts/windows-programs keep build/windows "another tree"
[ ! -e "$kept" ] || fail "programs built while the tree changed are kept"
scripts/windows-programs keep build/windows "$(scripts/windows-programs stamp)"
rm "$kept/$(grep -v '^#' scripts/programs.list | head -1).exe"
[ -z "$(scripts/windows-programs check "$kept")" ] || fail "a folder that lacks a program is taken"
echo "scripts/test's totals come from the results; the programs kept are taken for their tree only"
