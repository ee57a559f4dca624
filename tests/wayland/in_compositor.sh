#!/usr/bin/env bash
# Runs a Qt program on the Wayland platform, as a client of the fixture's compositor:
#   in_compositor.sh STATE program [argument...]
set -euo pipefail
state=$1
shift
[ -f "$state" ] || { echo "no compositor is running: $state is missing" >&2; exit 1; }
read -r _ pid socket <"$state"
kill -0 "$pid" 2>/dev/null || { echo "the compositor of $state has ended" >&2; exit 1; }
# Qt 6.4 crashes in its text-input support when the compositor has no seat, as a headless one has.
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland QT_IM_MODULE=none
# Qt 6.4's Wayland client (Debian 12's) now and then aborts on a busy machine in libwayland's
# wl_proxy_unref, a race between two threads of its own: a test that dies of exactly that runs once
# more, and says so. Any other failure, or that one twice, stands.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
"$@" 2>"$errors" || status=$?
cat "$errors" >&2
known='wl_proxy_unref: Assertion .proxy->refcount > 0. failed'
if [ "$status" -eq 134 ] && grep -q "$known" "$errors"; then
  echo "in_compositor.sh: Qt's Wayland client aborted in wl_proxy_unref; running the test again" >&2
  "$@"
  exit
fi
exit "$status"
