# Sourced by the Wayland checks: starts a headless sway of their own and ends it.
#   start_sway FOLDER
# starts sway with its runtime folder FOLDER/runtime (private, 0700) and exports WAYLAND_DISPLAY
# as the absolute path of its socket, as start_weston does; sets sway_pid. Sway refuses to run as
# root: started by root, it runs as the unprivileged user nobody, so that a test that drops to
# nobody can still connect. Calls the caller's fail when sway does not start. stop_sway ends it.
# shellcheck source=../support/patience.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/patience.sh"
start_sway() {
  local folder=$1
  local runtime=$folder/runtime as_owner=()
  needs sway
  mkdir -p "$folder"
  rm -rf "$runtime"
  mkdir -m 0700 "$runtime"
  # Windows float, as on a desktop, where the test windows and their dialogs come and go.
  printf '%s\n' 'xwayland disable' 'output HEADLESS-1 resolution 1024x768' \
    'for_window [app_id=".*"] floating enable' >"$folder/config"
  chmod 0644 "$folder/config"
  if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$runtime"
    chmod 0755 "$folder"
    as_owner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  "${as_owner[@]}" setsid env -u WAYLAND_DISPLAY -u DISPLAY XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway --config "$folder/config" </dev/null >"$folder/sway.out" 2>&1 &
  sway_pid=$!
  # Sway names its socket wayland-N, the first N free in its runtime folder: wayland-1 there.
  local socket=$runtime/wayland-1
  wait_until --while "$sway_pid" test -S "$socket" || fail "sway did not start: $(cat "$folder/sway.out" 2>/dev/null)"
  export WAYLAND_DISPLAY=$socket
}

# Ends the sway of pid (sway_pid unless given) and returns once it has gone.
stop_sway() {
  local pid=${1:-${sway_pid:-}}
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  timeout 60 tail --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null || true
  [ "$pid" != "${sway_pid:-}" ] || sway_pid=
}
