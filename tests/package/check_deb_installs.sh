#!/usr/bin/env bash
# Installs the .deb with apt as a player would (its dependencies and what they recommend from the
# archive), then starts both programs: settings-ini show on a small file, and the editor on an X
# server of its own until its window shows. The package is removed again at the end. Run as root
# in a Debian root (scripts/install-deb-on runs it in another release's).
# Usage: check_deb_installs.sh DEB   (- reads the .deb from standard input)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: check_deb_installs.sh DEB|-" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "check_deb_installs.sh: apt needs root" >&2; exit 2; }
# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"
export DEBIAN_FRONTEND=noninteractive
apt=(apt-get -o DPkg::Lock::Timeout=600 -y -q)
installed=
remove_package() {
  [ -z "$installed" ] || "${apt[@]}" purge --autoremove settings-ini-editor >/dev/null 2>&1 || true
  cleanup
}
trap remove_package EXIT

# In a folder apt's own unprivileged user may read.
chmod 0755 "$work"
deb=$work/settings-ini-editor.deb
if [ "$1" = - ]; then cat >"$deb"; else cp "$1" "$deb"; fi
chmod 0644 "$deb"
dpkg-deb -f "$deb" Package | grep -qx settings-ini-editor || fail "$1 is not the editor's .deb"
release=$(. /etc/os-release && echo "$PRETTY_NAME")

"${apt[@]}" update >"$work/apt.log" 2>&1 || fail "apt-get update failed: $(cat "$work/apt.log")"
dpkg-query -W -f='${Status}' settings-ini-editor 2>/dev/null | grep -q 'install ok installed' &&
  fail "settings-ini-editor is installed already: this check installs it itself"
"${apt[@]}" install "$deb" >"$work/apt.log" 2>&1 || fail "apt could not install the .deb on $release: $(tail -20 "$work/apt.log")"
installed=yes
echo "installed $(dpkg-query -W -f='${Package} ${Version}' settings-ini-editor) on $release"

for program in settings-ini settings-ini-editor; do
  [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not on the PATH"
  missing=$(ldd "/usr/bin/$program" | grep 'not found' || true)
  [ -z "$missing" ] || fail "$program lacks libraries on $release: $missing"
done

# Records 2, 3, 5, 6 and 7 hold 1, 20, 5, 10 and 2; 0xEE marks the bytes no command may touch.
printf '\356\356\1\0\24\0\356\356\5\0\12\0\2\0\356\356' >"$work/settings.ini"
shown=$(settings-ini show "$work/settings.ini") || fail "settings-ini show failed on $release"
expected=$'main-timer-interval=1\ncurrent-level=20\nmax-tanks=5\ntanks-to-destroy=10\nform4-timer-interval=2'
[ "$shown" = "$expected" ] || fail "settings-ini show printed: $shown"
echo "settings-ini show printed the five values"

# The X server and xdotool are the check's, not the package's: installed after it, so that they
# bring nothing the package would lack.
"${apt[@]}" install --no-install-recommends xvfb xauth xdotool >"$work/apt.log" 2>&1 ||
  fail "apt could not install Xvfb and xdotool: $(tail -20 "$work/apt.log")"
needs Xvfb xdotool
start_xvfb "$work/xvfb.log"
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM settings-ini-editor </dev/null >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_window '^Settings\.ini Editor$' "$app_pid" >/dev/null ||
  fail "the editor's window did not appear on $release: $(cat "$work/app.log")"
kill -0 "$app_pid" 2>/dev/null || fail "the editor exited on $release: $(cat "$work/app.log")"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
echo "the editor opened its window on $DISPLAY"
echo "PASS: the .deb installs and both programs run on $release"
