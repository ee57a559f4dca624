#!/usr/bin/env bash
# The headless compositor that the Qt window tests labelled wayland share, as a CTest fixture:
#   compositor_fixture.sh start STATE [weston|sway]   starts it and writes where it is to STATE
#   compositor_fixture.sh stop STATE                  ends it and removes its folder
# Weston unless named; sway draws the title bars of its windows. If CTest itself ends first
# (interrupted), a watcher ends the compositor with it.
set -euo pipefail
here=$(dirname "$0")
fail() { echo "$*" >&2; exit 1; }
# shellcheck source=weston_session.sh
source "$here/weston_session.sh"
# shellcheck source=sway_session.sh
source "$here/sway_session.sh"

action=$1 state=$2 compositor=${3:-weston}
case "$action" in
  start)
    if [ -f "$state" ]; then
      # A run that was cut short left its compositor behind.
      read -r old_folder old_pid <"$state" || true
      stop_weston "${old_pid:-}"
      rm -rf "${old_folder:-/nonexistent}"
    fi
    folder=$(mktemp -d "${TMPDIR:-/tmp}/settings-ini-editor-wayland.XXXXXX")
    case "$compositor" in
      weston)
        start_weston "$folder" --backend=headless-backend.so --width=1024 --height=768
        pid=$weston_pid version=$(weston --version | sed 's/.* //') ;;
      sway)
        start_sway "$folder"
        pid=$sway_pid version=$(sway --version | sed 's/.* //') ;;
      *) fail "no compositor named $compositor" ;;
    esac
    echo "$folder $pid $WAYLAND_DISPLAY" >"$state"
    ctest_pid=$PPID
    setsid bash -c 'tail --pid="$0" -f /dev/null; kill "$1" 2>/dev/null; rm -rf "$2"' \
      "$ctest_pid" "$pid" "$folder" </dev/null >/dev/null 2>&1 &
    echo "$compositor $version headless at $WAYLAND_DISPLAY"
    ;;
  stop)
    [ -f "$state" ] || exit 0
    read -r folder pid _ <"$state"
    stop_weston "$pid"
    rm -rf "$folder" "$state"
    ;;
  *) fail "usage: $0 start|stop STATE [weston|sway]" ;;
esac
