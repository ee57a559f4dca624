#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that a desktop finds the editor there, and
# a shell the command line.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
expected=(
  bin/settings-ini-editor
  bin/settings-ini
  share/applications/settings-ini-editor.desktop
  share/icons/hicolor/16x16/apps/settings-ini-editor.png
  share/icons/hicolor/32x32/apps/settings-ini-editor.png
  share/icons/hicolor/64x64/apps/settings-ini-editor.png
  share/icons/hicolor/128x128/apps/settings-ini-editor.png
  share/man/man1/settings-ini-editor.1
  share/man/man1/settings-ini.1
  share/bash-completion/completions/settings-ini
)
status=0
for file in "${expected[@]}"; do
  [ -s "$prefix/$file" ] || { echo "missing: $file"; status=1; }
done
for program in settings-ini-editor settings-ini; do
  [ -x "$prefix/bin/$program" ] || { echo "not executable: bin/$program"; status=1; }
done
# The command line runs from where it was installed.
[ "$("$prefix/bin/settings-ini" --version 2>&1)" = "settings-ini $(sed -nE 's/^ *VERSION ([0-9.]+)$/\1/p' "$(dirname "$0")/../../CMakeLists.txt" | head -1)" ] ||
  { echo "bin/settings-ini --version does not run"; status=1; }
grep -qx 'Exec=settings-ini-editor' "$prefix/share/applications/settings-ini-editor.desktop" ||
  { echo "the .desktop entry does not start the installed binary"; status=1; }
grep -qx 'Icon=settings-ini-editor' "$prefix/share/applications/settings-ini-editor.desktop" ||
  { echo "the .desktop entry does not name the installed icon"; status=1; }
# bash-completion's loader finds the completion under the command's name, and it completes that.
bash --norc --noprofile -c 'source "$1" && complete -p settings-ini' _ \
  "$prefix/share/bash-completion/completions/settings-ini" >/dev/null 2>&1 ||
  { echo "share/bash-completion/completions/settings-ini does not complete settings-ini"; status=1; }
# The manual pages are roff that man reads.
for page in settings-ini-editor settings-ini; do
  grep -q "^\.TH $(tr a-z A-Z <<<"$page") 1 " "$prefix/share/man/man1/$page.1" ||
    { echo "share/man/man1/$page.1 is not the page $page(1)"; status=1; }
done
# The PNGs must be real pictures of the size their folder names.
for size in 16 32 64 128; do
  header=$(od -An -tx1 -j16 -N8 "$prefix/share/icons/hicolor/${size}x${size}/apps/settings-ini-editor.png" | tr -d ' \n')
  [ "$header" = "$(printf '%08x%08x' "$size" "$size")" ] || { echo "icon ${size}: wrong size"; status=1; }
done
# Each is its drawing with every pixel repeated, none blended, its transparency kept.
drawings=$(dirname "$0")/../../resources
for size in 16 32 64 128; do
  drawing=$drawings/settings-ini-editor-32.xpm
  [ "$size" -ne 16 ] || drawing=$drawings/settings-ini-editor-16.xpm
  convert "$drawing" -sample "${size}x$size" "PNG32:$prefix/drawn-$size.png"
  differing=$(compare -channel RGBA -metric AE "$prefix/drawn-$size.png" \
    "$prefix/share/icons/hicolor/${size}x${size}/apps/settings-ini-editor.png" null: 2>&1) || true
  [ "$differing" = 0 ] || { echo "icon ${size}: $differing pixels differ from the drawing"; status=1; }
done
exit $status
