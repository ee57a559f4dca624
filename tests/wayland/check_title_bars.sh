#!/usr/bin/env bash
# Who draws the editor's title bar on Wayland, read from the protocol itself (WAYLAND_DEBUG): in a
# headless sway, which offers to draw title bars (zxdg_decoration_manager_v1), the window asks for
# a decoration, never for drawing it itself, gets the compositor's (mode 2, server side), and
# declares the client area alone as its size; in a headless Weston, which offers none, it draws
# its own bar above the same client area.
#   check_title_bars.sh EDITOR
set -euo pipefail
editor=$1
here=$(dirname "$0")
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=weston_session.sh
source "$here/weston_session.sh"
# shellcheck source=sway_session.sh
source "$here/sway_session.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/settings-ini-editor-title-bars.XXXXXX")
chmod 0755 "$work"  # the compositors run as nobody when root starts them
editor_pid=
finish() {
  [ -z "$editor_pid" ] || kill "$editor_pid" 2>/dev/null || true
  stop_weston
  stop_sway
  rm -rf "$work"
}
trap finish EXIT

# The log names an object xdg_surface@14 up to libwayland 1.22, xdg_surface#14 from 1.23.
# Runs the editor until it has answered its first configure and committed a frame after it.
# A here-string, not a pipe: grep -q leaving early would fail the pipe under pipefail.
committed_after_configure() {
  grep -q -- '-> wl_surface[@#][0-9]*\.commit()' \
    <<<"$(grep -A100 -- '-> xdg_surface[@#][0-9]*\.ack_configure' "$1" 2>/dev/null)"
}
run_editor() {
  local log=$1
  env WAYLAND_DEBUG=1 QT_QPA_PLATFORM=wayland QT_IM_MODULE=none "$editor" 2>"$log" &
  editor_pid=$!
  wait_until --while "$editor_pid" committed_after_configure "$log" ||
    fail "the editor drew no frame after its first configure: $(tail -5 "$log")"
  kill "$editor_pid"
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=
}
min_size() {
  grep -E -- "-> xdg_toplevel[@#][0-9]+\.set_min_size\(" "$1" | tail -1 |
    sed -E 's/.*\(([0-9]+), ([0-9]+)\).*/\1 \2/'
}

start_sway "$work/sway"
run_editor "$work/sway.log"
stop_sway
grep -q -E -- '-> zxdg_decoration_manager_v1[@#][0-9]+\.get_toplevel_decoration' "$work/sway.log" ||
  fail "sway: the window asked for no decoration"
! grep -q -E -- '-> zxdg_toplevel_decoration_v1[@#][0-9]+\.set_mode\(1\)' "$work/sway.log" ||
  fail "sway: the window asked to draw its own title bar"
grep -q -E 'zxdg_toplevel_decoration_v1[@#][0-9]+\.configure\(2\)' "$work/sway.log" ||
  fail "sway: the compositor does not draw the title bar"
read -r sway_width sway_height < <(min_size "$work/sway.log")

start_weston "$work/weston" --backend=headless-backend.so
run_editor "$work/weston.log"
stop_weston
! grep -q -E -- 'zxdg_decoration_manager_v1' "$work/weston.log" ||
  fail "weston: it offers to draw title bars now; this check wants one that does not"
read -r weston_width weston_height < <(min_size "$work/weston.log")

echo "sway: server-side title bar, ${sway_width}x${sway_height}; weston: our own," \
  "${weston_width}x${weston_height}"
[ "$sway_width" = "$weston_width" ] || fail "the client area's width differs"
((sway_height < weston_height)) || fail "under sway the window is as tall as with its own bar"
