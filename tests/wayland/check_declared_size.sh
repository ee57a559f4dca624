#!/usr/bin/env bash
# What the editor's window tells a Wayland compositor, read from the protocol itself
# (WAYLAND_DEBUG): the minimum and the maximum size it declares equal the window geometry it sets,
# and its app id is the desktop file's name; at scale 1, on an output of scale 2, and with Qt's
# own scale factor 2. Each case runs in a headless Weston of its own.
#   check_declared_size.sh EDITOR DESKTOP_FILE
set -euo pipefail
editor=$1
app_id=$(basename "$2" .desktop)
here=$(dirname "$0")
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=weston_session.sh
source "$here/weston_session.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/settings-ini-editor-protocol.XXXXXX")
chmod 0755 "$work"  # Weston runs as nobody when root starts it
editor_pid=
finish() {
  [ -z "$editor_pid" ] || kill "$editor_pid" 2>/dev/null || true
  stop_weston
  rm -rf "$work"
}
trap finish EXIT

# The log names an object xdg_surface@14 up to libwayland 1.22, xdg_surface#14 from 1.23.
# The last value of a request in the log: "430 300" for set_min_size(430, 300).
last_request() {
  grep -E -- "-> [a-z_]+[@#][0-9]+\.$1\(" "$2" | tail -1 | sed -E 's/.*\((.*)\).*/\1/; s/, / /g'
}

# Whether the protocol log shows the window's first configure answered and a frame committed after.
shown() {
  grep -A100 -- '-> xdg_surface[@#][0-9]*\.ack_configure' "$1" 2>/dev/null |
    grep -q -- '-> wl_surface[@#][0-9]*\.commit()'
}

check() {
  local name=$1 weston_option=$2
  shift 2
  local log=$work/${name// /-}.log
  start_weston "$work/${name// /-}" --backend=headless-backend.so "$weston_option"
  env "$@" WAYLAND_DEBUG=1 QT_QPA_PLATFORM=wayland QT_IM_MODULE=none "$editor" 2>"$log" &
  editor_pid=$!
  # Shown once the window has answered its first configure and committed a frame after it.
  wait_until --while "$editor_pid" shown "$log" || {
    ended "$editor_pid" && fail "$name: the editor ended: $(tail -5 "$log")"
    fail "$name: the window was not shown: $(tail -5 "$log")"
  }
  kill "$editor_pid"
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=
  stop_weston
  local min max geometry id
  min=$(last_request set_min_size "$log")
  max=$(last_request set_max_size "$log")
  geometry=$(last_request set_window_geometry "$log" | cut -d' ' -f3-)
  id=$(last_request set_app_id "$log" | tr -d '"')
  echo "$name: min ${min/ /x}, max ${max/ /x}, geometry ${geometry/ /x}, app id $id"
  [ -n "$geometry" ] || fail "$name: no window geometry in the protocol"
  [ "$min" = "$geometry" ] && [ "$max" = "$geometry" ] ||
    fail "$name: the declared size is not the window's geometry"
  [ "$id" = "$app_id" ] || fail "$name: the app id is not $app_id"
}

check "scale 1" --scale=1 QT_SCALE_FACTOR=1
check "output scale 2" --scale=2 QT_SCALE_FACTOR=1
check "QT_SCALE_FACTOR=2" --scale=1 QT_SCALE_FACTOR=2
