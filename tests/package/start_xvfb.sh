# Sourced by the package checks and the Windows test stage: starts an X server of their own on a
# free display (screen size WxHxDEPTH, 1024x768x24 unless given) and exports DISPLAY; sets xvfb_pid
# for the caller's cleanup, and calls the caller's fail when it cannot.
# shellcheck source=../support/patience.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/patience.sh"

start_xvfb() {
  local log=$1 screen=${2:-1024x768x24} display= display_fd
  needs Xvfb
  exec {display_fd}<> <(:)
  # -noreset: by default an X server starts afresh when its last client leaves, and a client that
  # connects meanwhile (the next program of a check, Wine's next process) is turned away.
  Xvfb -displayfd "$display_fd" -screen 0 "$screen" -nolisten tcp -noreset >"$log" 2>&1 &
  xvfb_pid=$!
  # Xvfb writes its display number once it takes connections, which on a busy machine takes a
  # while. Only a line already there is read: a read cut short by its time-out would keep the
  # digits it had read, and the next one would find the bare end of the line.
  if wait_until --while "$xvfb_pid" read -t 0 -u "$display_fd"; then
    read -r -t 10 -u "$display_fd" display || display=
  fi
  exec {display_fd}>&-
  [ -n "$display" ] || fail "Xvfb did not start: $(cat "$log")"
  export DISPLAY=":$display"
}
