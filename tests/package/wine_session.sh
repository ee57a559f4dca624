# Sourced by the Windows zip's checks: a work folder, an X server and a Wine prefix of their own,
# all removed on exit; fail reports and stops.
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ ! -d "$work/prefix" ] || WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=start_xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/start_xvfb.sh"

# Starts the X server and points Wine at the prefix; DLL_OVERRIDES adds to Wine's DLL load order.
start_wine_session() {
  start_xvfb "$work/xvfb.log"
  # A UTF-8 locale, as Wine makes file names through it, and the work folder for a home, into
  # which Wine links the prefix's user folders.
  export WINEPREFIX="$work/prefix" WINEDEBUG=-all LC_ALL=C.UTF-8 HOME="$work"
  export WINEDLLOVERRIDES="mscoree,mshtml=${DLL_OVERRIDES:+;$DLL_OVERRIDES}"
}
