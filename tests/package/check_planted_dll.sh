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
needs xdotool

cc=x86_64-w64-mingw32-gcc
"$cc" -shared -O2 -Wall -Wextra -Werror -o "$work/uxtheme.dll" "$here/planted_dll.c"
"$cc" -O2 -Wall -Wextra -Werror -o "$work/loads_by_default_search.exe" \
  "$here/loads_by_default_search.c"
(cd "$work" && cmake -E tar xf "$zip")
folder=$work/settings-ini-editor-$version-windows

DLL_OVERRIDES=uxtheme=n,b
start_wine_session

# Whether DIR/NAME.exe, started as process PID, has loaded the planted DLL, shown its window or
# exited; sets how it ended: "window", "exit STATUS" or "still running".
loaded_shown_or_exited() {
  local dir=$1 name=$2 pid=$3 status=0
  [ ! -e "$dir/uxtheme.dll.loaded" ] || return 0
  if ended "$pid"; then
    wait "$pid" || status=$?
    how_it_ended="exit $status"
    return 0
  fi
  # A window that comes and goes while xdotool looks is an X error: one look, no more.
  if xdotool search --onlyvisible --classname "^$name\.exe$" >/dev/null 2>&1; then
    how_it_ended=window
    return 0
  fi
  return 1
}

# Runs DIR/NAME.exe with the DLL planted beside it until it has loaded the DLL, shown its window or
# exited, whichever comes first. Sets loaded (yes or no) and how_it_ended.
run_beside_planted_dll() {
  local dir=$1 name=$2 pid
  cp "$work/uxtheme.dll" "$dir/"
  rm -f "$dir/uxtheme.dll.loaded"
  wine "$dir/$name.exe" --version </dev/null >"$work/$name.log" 2>&1 &
  pid=$!
  how_it_ended="still running"
  wait_until loaded_shown_or_exited "$dir" "$name" "$pid" || true
  wineserver -k 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -e "$dir/uxtheme.dll.loaded" ]; then loaded=yes; else loaded=no; fi
}

mkdir "$work/unguarded"
cp "$work/loads_by_default_search.exe" "$work/unguarded/"
run_beside_planted_dll "$work/unguarded" loads_by_default_search
[ "$loaded" = yes ] ||
  fail "a program that searches the default way did not load the planted DLL ($how_it_ended), so the" \
    "check below would prove nothing"
echo "a program that searches the default way loaded the planted uxtheme.dll"

for program in "${programs[@]}"; do
  [ -f "$folder/$program.exe" ] || fail "no $program.exe in the zip"
  run_beside_planted_dll "$folder" "$program"
  [ "$loaded" = no ] || fail "$program.exe loaded the uxtheme.dll planted beside it"
  # Started for real: its window shown, or its --version answered.
  [ "$how_it_ended" = window ] || [ "$how_it_ended" = "exit 0" ] ||
    fail "$program.exe neither showed its window nor exited cleanly ($how_it_ended):" \
      "$(cat "$work/$program.log")"
  echo "$program.exe did not load the uxtheme.dll planted beside it ($how_it_ended)"
done
