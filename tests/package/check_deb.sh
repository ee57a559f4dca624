#!/usr/bin/env bash
# Checks the .deb's file list, its control data, and that its binary, unpacked (never installed),
# opens the editor's window under a real X server.
set -euo pipefail
deb=$1
version=$2
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
# shellcheck source=start_xvfb.sh
source "$(dirname "$0")/start_xvfb.sh"

[ -f "$deb" ] || fail "no package at $deb"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' | grep -v '/$' | sort >"$work/files"
cat >"$work/expected" <<LIST
usr/bin/settings-ini-editor
usr/share/applications/settings-ini-editor.desktop
usr/share/doc/settings-ini-editor/copyright
usr/share/icons/hicolor/128x128/apps/settings-ini-editor.png
usr/share/icons/hicolor/16x16/apps/settings-ini-editor.png
usr/share/icons/hicolor/32x32/apps/settings-ini-editor.png
usr/share/icons/hicolor/64x64/apps/settings-ini-editor.png
usr/share/metainfo/io.github.settings_ini_editor.SettingsIniEditor.metainfo.xml
LIST
diff -u "$work/expected" "$work/files" || fail "the package's file list is not as expected"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libqt6widgets6* && "$depends" == *libc6* ]] ||
  fail "dependencies were not found by dpkg-shlibdeps: $depends"

dpkg -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/settings-ini-editor.desktop"
appstreamcli validate --no-net \
  "$work/root/usr/share/metainfo/io.github.settings_ini_editor.SettingsIniEditor.metainfo.xml"
grep -q "<release version=\"$version\"" "$work/root/usr/share/metainfo/"*.metainfo.xml ||
  fail "the metainfo does not carry version $version"

# A real X server: the offscreen platform would not show that the binary reaches a display.
start_xvfb "$work/xvfb.log"
"$work/root/usr/bin/settings-ini-editor" </dev/null >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 90 xdotool search --sync --onlyvisible --name '^Settings\.ini Editor$' | head -1) ||
  fail "the window did not appear: $(cat "$work/app.log")"
xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "the window is not mapped"
kill -0 "$app_pid" || fail "the editor exited"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
echo "the unpacked editor opened its window $window on display $DISPLAY"
