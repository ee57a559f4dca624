#!/usr/bin/env bash
# The editor on Wayland as a user meets it: Weston nested in an X server of its own, a real
# pointer and keyboard from xdotool. Loads a file through the Open dialog, types a value, then
# clicks every point across the title bar (but minimize and close, which do what they say),
# double-clicks it, drags the window by its title bar, tries each of Weston's window key and
# pointer bindings, and last saves: the program must still run, at its size, with no protocol
# error, and save the value typed; every move it asks the compositor for carries the serial of a
# press, as a move with a release's serial lasts until the next click on sway.
#   title_bar_by_pointer.sh EDITOR [SCREENSHOT.png]
# KEEP_LOG names a file that keeps the protocol log.
# The title bar's minimize and close buttons lie from x 376 to 399 and from 404 to 427 of its 430
# pixels; the points from 374 to 429 are left out, with 2 pixels to spare for rounding. SKIP
# gives other ranges for another window ("362-384 408-430" for Qt's own Wayland title bar).
set -euo pipefail
editor=$(realpath "$1") screenshot=${2:-}
read -r -a skipped <<<"${SKIP:-374-430}"
here=$(dirname "$0")
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=../package/start_xvfb.sh
source "$here/../package/start_xvfb.sh"
# shellcheck source=weston_session.sh
source "$here/weston_session.sh"
needs xdotool

work=$(mktemp -d "${TMPDIR:-/tmp}/settings-ini-editor-pointer.XXXXXX")
chmod 0755 "$work"
xvfb_pid= editor_pid=
finish() {
  [ -z "$editor_pid" ] || kill "$editor_pid" 2>/dev/null || true
  stop_weston
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  [ -z "${KEEP_LOG:-}" ] || cp "$log" "$KEEP_LOG"
  rm -rf "$work"
}
trap finish EXIT

start_xvfb "$work/xvfb.log" 800x600x24
start_weston "$work/weston" --backend=x11-backend.so --use-pixman --width=800 --height=600
log=$work/protocol.log
file=$work/settings.ini
printf '\x00\x00\x32\x00\x14\x00\x00\x00\x04\x00\x19\x00\x64\x00' >"$file"
# In the file's folder, where the Open dialog starts, so that only the file's name is typed: the
# completer's popup that a long path brings up takes the keyboard as it comes and goes, and under
# load keys typed meanwhile are lost.
(cd "$work" && WAYLAND_DEBUG=1 QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP= exec "$editor") 2>"$log" &
editor_pid=$!

# The log names an object xdg_surface@14 up to libwayland 1.22, xdg_surface#14 from 1.23.
# Waits until the protocol log holds a line matching the pattern, at least count times.
logged() { [ "$(grep -c -E -- "$1" "$log")" -ge "$2" ]; }
wait_for() {
  local pattern=$1 count=${2:-1}
  wait_until --while "$editor_pid" logged "$pattern" "$count" && return 0
  ended "$editor_pid" && fail "the editor ended: $(grep -m1 -i error "$log")"
  fail "waited in vain for $pattern"
}
alive() {
  kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended $1: $(grep -m1 -i 'error' "$log")"
  ! grep -q 'wl_display[@#]1.error' "$log" || fail "protocol error $1: $(grep -m1 'error' "$log")"
}
# Every xdg_toplevel.move so far carries the serial of a pointer button press; prints how many.
moves_from_presses() {
  local presses moves serial
  presses=$(grep -E 'wl_pointer[@#][0-9]+\.button\([0-9]+, [0-9]+, [0-9]+, 1\)' "$log" |
    sed -E 's/.*\.button\(([0-9]+),.*/\1/' | sort -u)
  moves=$(grep -E -- '-> xdg_toplevel[@#][0-9]+\.move\(' "$log" |
    sed -E 's/.*\.move\([^,]*, ([0-9]+)\).*/\1/')
  for serial in $moves; do
    grep -qx "$serial" <<<"$presses" || fail "a move carries $serial, the serial of no press $1"
  done
  wc -w <<<"$moves"
}
geometry() { grep -E -- '-> xdg_surface[@#][0-9]+\.set_window_geometry' "$log" | tail -1 | sed -E 's/.*\((.*)\)/\1/'; }
# Keys and clicks through the X server into Weston, each with the pause a person leaves.
key() { xdotool key --delay 60 "$@"; }
# Returns once the program has read what Weston sent it so far: Weston forwards a Shift press to
# the program after everything it did before, on the same connection.
through_to_the_program() {
  local seen
  seen=$(grep -c -E 'wl_keyboard[@#][0-9]+\.modifiers' "$log")
  key shift
  wait_for 'wl_keyboard[@#][0-9]+\.modifiers' $((seen + 1))
}

wait_for '-> xdg_surface[@#][0-9]+\.ack_configure'
wait_for 'wl_keyboard[@#][0-9]+\.enter'
# The centre of an 800 x 600 output lies in any window this size, wherever Weston puts it; the
# pointer's position on the window gives the window's place on the output.
# Weston moves its pointer by the X pointer's steps, from where the X pointer enters its window:
# it enters at the corner, where Weston's pointer starts, and then both go the same way.
for point in "0 0" "1 1" "400 300" "401 301"; do
  xdotool mousemove $point
done
wait_for 'wl_pointer[@#][0-9]+\.(enter|motion)'
read -r x y < <(grep -E 'wl_pointer[@#][0-9]+\.(enter|motion)' "$log" | tail -1 |
  sed -E 's/.*\.enter\([0-9]+, wl_surface[@#][0-9]+, ([0-9.-]+), ([0-9.-]+)\).*/\1 \2/;
          s/.*\.motion\([0-9]+, ([0-9.-]+), ([0-9.-]+)\).*/\1 \2/')
left=$((401 - ${x%.*})) top=$((301 - ${y%.*}))
start_geometry=$(geometry)
width=$(cut -d' ' -f3 <<<"${start_geometry//,/}")
echo "window at $left,$top, geometry $start_geometry"

# Load: the focus starts in the bottom box; five Tabs reach Load, Space presses it, and the Open
# dialog takes the file's name and Enter.
toplevels=$(grep -c -E -- '-> xdg_surface[@#][0-9]+\.get_toplevel' "$log")
key Tab Tab Tab Tab Tab space
wait_for '-> xdg_surface[@#][0-9]+\.get_toplevel' $((toplevels + 1))
dialog=$(grep -E -- '-> xdg_surface[@#][0-9]+\.get_toplevel' "$log" | sed -n "$((toplevels + 1))p" |
  sed -E 's/.*new id xdg_toplevel[@#]([0-9]+).*/\1/')
wait_for 'wl_keyboard[@#][0-9]+\.enter' 2
xdotool type --delay 60 "$(basename "$file")"
key Return
wait_for "-> xdg_toplevel[@#]$dialog\\.destroy"
[ "$(grep -c -E -- '-> xdg_surface[@#][0-9]+\.get_toplevel' "$log")" -eq $((toplevels + 1)) ] ||
  fail "the Open dialog did not open the file: the editor showed another window"
wait_for 'wl_keyboard[@#][0-9]+\.enter' 3
# Shift+Tab goes from Load up to the first box, selecting its text; a new value replaces it.
key shift+Tab
xdotool type --delay 20 4321
alive "after Load"

# Every point across the title bar, right to left, but the window's own minimize and close.
left_out() {
  local range
  for range in "${skipped[@]}"; do
    (($1 >= ${range%-*} && $1 < ${range#*-})) && return 0
  done
  return 1
}
bar_y=$((top + 12))
clicks=0 batch=()
for ((px = width - 1; px >= 0; px--)); do
  left_out "$px" || batch+=("$px")
  # Sixty-four clicks to one xdotool, 30 ms apart as a quick hand clicks (xdotool's own pause after
  # a click is 100 ms), then a look at the program.
  if [ ${#batch[@]} -eq 64 ] || { [ "$px" -eq 0 ] && [ ${#batch[@]} -gt 0 ]; }; then
    steps=()
    for point in "${batch[@]}"; do
      steps+=(mousemove $((left + point)) "$bar_y" click --delay 30 1)
    done
    xdotool "${steps[@]}"
    through_to_the_program
    clicks=$((clicks + ${#batch[@]}))
    alive "after the clicks at x ${batch[0]} to ${batch[-1]}, y 12 on the title bar"
    batch=()
  fi
done
moves=$(moves_from_presses "after the clicks")
echo "clicked $clicks points across the title bar, which asked for $moves moves"
xdotool mousemove $((left + 150)) "$bar_y" click --repeat 2 --delay 80 1
alive "after a double-click on the title bar"
moves=$(moves_from_presses "after the double-click")
[ "$(geometry)" = "$start_geometry" ] || fail "the window changed its geometry to $(geometry)"

# A drag by the title bar moves the window, with the press's serial: the button is held until
# the program has asked for the move. The window moves by a few pixels at most, so that the
# bindings below still find it where it was.
xdotool mousemove $((left + 150)) "$bar_y" mousedown 1 mousemove_relative 10 5
wait_for '-> xdg_toplevel[@#][0-9]+\.move\(' $((moves + 1))
xdotool mousemove_relative 10 5 mouseup 1
through_to_the_program
alive "after a drag by the title bar"
moves=$(moves_from_presses "after the drag")
echo "dragged the window by its title bar: $moves moves in all"

# Weston's window bindings (Super is its modifier): maximize and full screen twice each, zoom in
# and out, the window switcher, to the next workspace and back, the surface to a workspace and
# back, the backlight keys.
for binding in super+shift+m super+shift+m super+shift+f super+shift+f super+Next super+Prior \
  super+Tab super+Down super+Up super+shift+Down super+shift+Up super+F9 super+F10; do
  key "$binding"
  through_to_the_program
  alive "after $binding"
done
echo "pressed Weston's window bindings"
# And its pointer bindings: resize with Super+Shift+drag and Super+middle-drag, move with
# Super+drag.
for drag in "shift 1" "none 2" "none 1"; do
  read -r modifier button <<<"$drag"
  [ "$modifier" = none ] && keys=super || keys=super+$modifier
  xdotool mousemove $((left + 200)) $((top + 150)) keydown "$keys" mousedown "$button" \
    mousemove_relative 30 20 mousemove_relative 30 20 mouseup "$button" keyup "$keys"
  through_to_the_program
  alive "after the drag $keys+button $button"
done
# A compositor that resizes the window anyway (Qt 6.8 takes the size) sees it go back to its own.
at_its_size() { [ "$(geometry)" = "$start_geometry" ]; }
wait_until --while "$editor_pid" at_its_size || alive "while it goes back to its size"
at_its_size || fail "the window changed its geometry to $(geometry)"
echo "dragged with Weston's pointer bindings"

# Save from the keyboard: five Shift+Tabs go from the first box up to Save.
[ -z "$screenshot" ] || import -window root "$screenshot"
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
saved() { [ "$(od -An -tx1 -j2 -N2 "$file" | tr -d ' ')" = e110 ]; }
wait_until --while "$editor_pid" saved || alive "while saving"
saved || fail "Save did not write the typed 4321"
alive "after Save"
echo "PASS: still running at $(geometry), no protocol error, and Save wrote the typed 4321"
