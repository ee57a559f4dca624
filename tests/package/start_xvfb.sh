# Sourced by the package checks: starts an X server of their own on a free display and exports
# DISPLAY; sets xvfb_pid for the caller's cleanup, and calls the caller's fail when it cannot.
start_xvfb() {
  local log=$1 display= display_fd
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    display=$(timeout 0.1 head -n1 <&"$display_fd" || true)
    [ -z "$display" ] || break
  done
  exec {display_fd}>&-
  [ -n "$display" ] || fail "Xvfb did not start"
  export DISPLAY=":$display"
}
