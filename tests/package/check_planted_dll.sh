#!/usr/bin/env bash
# Checks that no program of the Windows zip loads a DLL planted beside it. The planted uxtheme.dll
# is one that the common controls load at start; Wine is told to prefer it to its own, as Windows
# takes a DLL file found first on the search path. A program that does not narrow the search
# loads it, which the check proves first, so that it cannot pass for nothing.
# Usage: check_planted_dll.sh ZIP VERSION PROGRAM...
set -euo pipefail
zip=$1
version=$2
shift 2
programs=("$@")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine_session.sh
source "$here/wine_session.sh"

cc=x86_64-w64-mingw32-gcc
"$cc" -shared -O2 -Wall -Wextra -Werror -o "$work/uxtheme.dll" "$here/planted_dll.c"
"$cc" -O2 -Wall -Wextra -Werror -o "$work/loads_by_default_search.exe" \
  "$here/loads_by_default_search.c"
(cd "$work" && cmake -E tar xf "$zip")
folder=$work/settings-ini-editor-$version-windows

DLL_OVERRIDES=uxtheme=n,b start_wine_session

# Runs DIR/NAME.exe with the DLL planted beside it until it has loaded the DLL, shown its window or
# exited, whichever comes first (120 s at most). Sets loaded (yes or no) and how it ended: "window",
# "exit STATUS" or "still running".
run_beside_planted_dll() {
  local dir=$1 name=$2 pid status=0
  cp "$work/uxtheme.dll" "$dir/"
  rm -f "$dir/uxtheme.dll.loaded"
  wine "$dir/$name.exe" --version </dev/null >"$work/$name.log" 2>&1 &
  pid=$!
  ended="still running"
  for _ in $(seq 1200); do
    [ ! -e "$dir/uxtheme.dll.loaded" ] || break
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" || status=$?
      ended="exit $status"
      break
    fi
    if xdotool search --onlyvisible --classname "^$name\.exe$" >/dev/null 2>&1; then
      ended=window
      break
    fi
    sleep 0.1
  done
  wineserver -k 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -e "$dir/uxtheme.dll.loaded" ]; then loaded=yes; else loaded=no; fi
}

mkdir "$work/unguarded"
cp "$work/loads_by_default_search.exe" "$work/unguarded/"
run_beside_planted_dll "$work/unguarded" loads_by_default_search
[ "$loaded" = yes ] ||
  fail "a program that searches the default way did not load the planted DLL ($ended), so the" \
    "check below would prove nothing"
echo "a program that searches the default way loaded the planted uxtheme.dll"

for program in "${programs[@]}"; do
  [ -f "$folder/$program.exe" ] || fail "no $program.exe in the zip"
  run_beside_planted_dll "$folder" "$program"
  [ "$loaded" = no ] || fail "$program.exe loaded the uxtheme.dll planted beside it"
  # Started for real: its window shown, or its --version answered.
  [ "$ended" = window ] || [ "$ended" = "exit 0" ] ||
    fail "$program.exe neither showed its window nor exited cleanly ($ended):" \
      "$(cat "$work/$program.log")"
  echo "$program.exe did not load the uxtheme.dll planted beside it ($ended)"
done
