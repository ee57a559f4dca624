#!/usr/bin/env bash
# A check whose tool is not installed stops at once and names the tool, rather than waiting out
# its patience for a window, a display or a socket that the tool would have given. Each case runs
# with a PATH where only the shell's own helpers are found.
set -euo pipefail
tests=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
mkdir "$work/bin"
for helper in dirname mkdir rm chmod chown cat sleep setsid env; do
  ln -s "$(command -v "$helper")" "$work/bin/$helper"
done

# Each case: the file to source, the call, and the tool it must name, with | between.
cases=(
  "support/patience.sh|wait_for_window '^Settings\.ini Editor$'|xdotool"
  "package/start_xvfb.sh|start_xvfb $work/xvfb.log|Xvfb"
  "wayland/weston_session.sh|start_weston $work/weston|weston"
  "wayland/sway_session.sh|start_sway $work/sway|sway"
)
for case in "${cases[@]}"; do
  IFS='|' read -r file call tool <<<"$case"
  status=0
  PATH=$work/bin "$BASH" -c 'fail() { echo "FAIL: $*"; exit 1; }; source "$1"; eval "$2"' _ \
    "$tests/$file" "$call" >"$work/out" 2>&1 || status=$?
  [ "$status" -ne 0 ] || fail "$call: went on without $tool"
  grep -qx "FAIL: not installed: $tool (scripts/deps installs what the tests use)" "$work/out" ||
    fail "$call: did not name $tool but said: $(cat "$work/out")"
  echo "ok: $call names $tool"
done
