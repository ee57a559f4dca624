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
exec "$@"
