#!/usr/bin/env bash
# Checks the Windows zip's file list, that its .exe stands alone (system DLLs only, under 2 MiB,
# the version in its version info), and that the .exe opens the editor's window under Wine.
set -euo pipefail
zip=$1
version=$2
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
source "$(dirname "$0")/start_xvfb.sh"

[ -f "$zip" ] || fail "no zip at $zip"
(cd "$work" && cmake -E tar xf "$zip")
folder=settings-ini-editor-$version-windows
(cd "$work" && find "$folder" -type f | sort) >"$work/files"
cat >"$work/expected" <<LIST
$folder/LICENSE.txt
$folder/README.txt
$folder/settings-ini-editor.exe
LIST
diff -u "$work/expected" "$work/files" || fail "the zip's file list is not as expected"
grep -q $'\r$' "$work/$folder/README.txt" || fail "README.txt has no CRLF line ends"

exe=$work/$folder/settings-ini-editor.exe
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
for dll in $imports; do
  case "$dll" in
    advapi32.dll | comctl32.dll | comdlg32.dll | gdi32.dll | kernel32.dll | msvcrt.dll | \
      ole32.dll | shell32.dll | user32.dll) ;;
    *) fail "the .exe imports $dll, which Windows does not ship" ;;
  esac
done
size=$(stat -c %s "$exe")
[ "$size" -lt 2097152 ] || fail "the .exe is $size bytes, not under 2 MiB"
strings -el "$exe" | grep -qx "$version" || fail "the version info does not carry $version"

start_xvfb "$work/xvfb.log"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine "$exe" </dev/null >"$work/app.log" 2>&1 &
window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Settings\.ini Editor$' | head -1) ||
  fail "the window did not appear: $(cat "$work/app.log")"
echo "the unzipped editor ($size bytes; imports ${imports//$'\n'/ }) opened its window $window" \
  "under Wine on display $DISPLAY"
