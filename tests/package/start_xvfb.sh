# Sourced by the package checks and the Windows test stage: starts an X server of their own on a
# free display (screen size WxHxDEPTH, 1024x768x24 unless given) and exports DISPLAY; sets xvfb_pid
# for the caller's cleanup, and calls the caller's fail when it cannot.
# shellcheck source=../support/patience.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/patience.sh"

start_xvfb() {
  local log=$1 screen=${2:-1024x768x24} display= display_fd
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 "$screen" -nolisten tcp >"$log" 2>&1 &
  xvfb_pid=$!
  # Xvfb writes its display number once it takes connections, which on a busy machine takes a
  # while.
  wait_until --while "$xvfb_pid" read -r -t 0.1 -u "$display_fd" display || true
  exec {display_fd}>&-
  [ -n "$display" ] || fail "Xvfb did not start: $(cat "$log")"
  export DISPLAY=":$display"
}
