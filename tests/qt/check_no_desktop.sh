#!/usr/bin/env bash
# Runs the editor where no desktop can be reached and checks that it says so on one line and ends
# with status 1, never an abort; then that it still opens its window on a real X server.
# Usage: check_no_desktop.sh EDITOR
set -euo pipefail
editor=$1
# shellcheck source=../package/x_session.sh
source "$(dirname "$0")/../package/x_session.sh"
# The first display number from $1 on that no X server here has taken.
free_display() {
  local number=$1
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
  done
  echo "$number"
}
absent=$(free_display 900)
mkdir -m 700 "$work/runtime"

no_desktop='settings-ini-editor: there is no desktop to show the window on'
names=' (DISPLAY names an X11 desktop, WAYLAND_DISPLAY a Wayland one)'
# Each case: a name, the environment beside PATH, HOME and XDG_RUNTIME_DIR, the arguments, and the
# one line of standard error, with | between.
cases=(
  "no variable set, --help||--help|$no_desktop: neither DISPLAY nor WAYLAND_DISPLAY is set$names"
  "no variable set|||$no_desktop: neither DISPLAY nor WAYLAND_DISPLAY is set$names"
  "both set and empty|DISPLAY= WAYLAND_DISPLAY=||$no_desktop: neither DISPLAY nor WAYLAND_DISPLAY is set$names"
  "DISPLAY names no server|DISPLAY=:$absent||$no_desktop: no desktop answers at DISPLAY=:$absent$names"
  "X11 asked for, no server|QT_QPA_PLATFORM=xcb DISPLAY=:$absent||$no_desktop through QT_QPA_PLATFORM=xcb: no desktop answers at DISPLAY=:$absent$names"
  "Wayland asked for, no compositor|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=absent-$absent||$no_desktop through QT_QPA_PLATFORM=wayland: no desktop answers at WAYLAND_DISPLAY=absent-$absent$names"
  "both name nothing|WAYLAND_DISPLAY=absent-$absent DISPLAY=:$absent||$no_desktop: no desktop answers at WAYLAND_DISPLAY=absent-$absent nor DISPLAY=:$absent$names"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name settings arguments expected <<<"$case"
  read -ra variables <<<"$settings"
  read -ra words <<<"$arguments"
  status=0
  timeout 60 env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" "${variables[@]}" \
    "$editor" "${words[@]}" >"$work/out" 2>"$work/err" </dev/null || status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$name: printed on standard output: $(cat "$work/out")"
  [ "$(cat "$work/err")" = "$expected" ] ||
    fail "$name: standard error is not the one line \"$expected\" but: $(cat "$work/err")"
  echo "ok: $name"
done

# With a desktop, the window opens, on the platform Qt picks and on X11 asked for by name.
start_xvfb "$work/xvfb.log"
# Under the sanitizers, a fault in the X11 keyboard library is not the editor's to find. Only
# here: a suppressions file is read at every start, and one in a private checkout cannot be read
# by the tests that run as nobody.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:suppressions=$(cd "$(dirname "$0")/../sanitizers" && pwd)/asan.supp"
fi
for platform in '' xcb; do
  label=${platform:-the platform Qt picks}
  # Not the test's own platform (offscreen, in the sanitizer build).
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ${platform:+QT_QPA_PLATFORM=$platform} "$editor" \
    </dev/null >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_window '^Settings\.ini Editor$' "$app_pid" >/dev/null ||
    fail "the window did not appear on $DISPLAY ($label): $(cat "$work/app.log" "$work/xvfb.log")"
  kill -0 "$app_pid" || fail "the editor exited on $DISPLAY ($label): $(cat "$work/app.log")"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  echo "ok: the window opened on $DISPLAY ($label)"
done
