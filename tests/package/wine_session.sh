# Sourced by the Windows zip's checks: a work folder, an X server and a Wine prefix of their own,
# all removed on exit; fail reports and stops.
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ ! -d "$work/prefix" ] || wineserver -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=start_xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/start_xvfb.sh"
# shellcheck source=../support/wine.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/wine.sh"

# Starts the X server, points Wine at the prefix and makes it; DLL_OVERRIDES adds to Wine's DLL
# load order.
start_wine_session() {
  start_xvfb "$work/xvfb.log"
  wine_environment "$work/prefix"
  set_up_wine_prefix
}
