# Sourced by the Wayland checks: starts a Weston of their own and ends it.
#   start_weston FOLDER [weston option...]
# starts Weston with its runtime folder FOLDER/runtime (private, 0700) and exports WAYLAND_DISPLAY
# as the absolute path of its socket, which a client of any user id reaches through the folder
# its owner may enter; sets weston_pid. Weston runs as the unprivileged user nobody when started
# by root, so that a test that drops to nobody can still connect. Calls the caller's fail when
# Weston does not start. stop_weston ends it.
# shellcheck source=../support/patience.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/patience.sh"

start_weston() {
  local folder=$1
  shift
  local runtime=$folder/runtime socket=wayland-0 as_owner=()
  needs weston
  mkdir -p "$folder"
  rm -rf "$runtime"
  mkdir -m 0700 "$runtime"
  if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$runtime"
    chmod 0755 "$folder"
    as_owner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  "${as_owner[@]}" setsid env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
    weston --no-config --idle-time=0 --socket="$socket" --log="$runtime/weston.log" "$@" \
    </dev/null >"$folder/weston.out" 2>&1 &
  weston_pid=$!
  # The socket appears once Weston takes connections.
  wait_until --while "$weston_pid" test -S "$runtime/$socket" ||
    fail "Weston did not start: $(cat "$folder/weston.out" "$runtime/weston.log" 2>/dev/null)"
  export WAYLAND_DISPLAY=$runtime/$socket
}

# Ends the Weston of pid (weston_pid unless given), started here or by another process, and
# returns once it has gone.
stop_weston() {
  local pid=${1:-${weston_pid:-}}
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait_until ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
  [ "$pid" != "${weston_pid:-}" ] || weston_pid=
}
