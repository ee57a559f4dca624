#!/usr/bin/env bash
# Checks the Windows zip's file list, that each .exe stands alone (system DLLs only, under 2 MiB,
# the version in its version info), the editor's icon, that the editor opens its window under
# Wine, and that README.txt's Command Prompt lines give what it says under Wine's cmd.
# Usage: check_zip.sh ZIP VERSION PROGRAM...
set -euo pipefail
zip=$1
version=$2
shift 2
programs=("$@")
# shellcheck source=wine_session.sh
source "$(dirname "$0")/wine_session.sh"

[ -f "$zip" ] || fail "no zip at $zip"
(cd "$work" && cmake -E tar xf "$zip")
folder=settings-ini-editor-$version-windows
(cd "$work" && find "$folder" -type f | sort) >"$work/files"
{
  printf '%s\n' "$folder/LICENSE.txt" "$folder/README.txt"
  for program in "${programs[@]}"; do echo "$folder/$program.exe"; done
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the zip's file list is not as expected"
for text in README.txt LICENSE.txt; do
  ! grep -qn $'[^\r]$\\|^$' "$work/$folder/$text" ||
    fail "$text has a line without CRLF: $(grep -n $'[^\r]$\\|^$' "$work/$folder/$text" | head -1)"
done
# The players' README: how to use both programs on Windows, no build steps for developers, and
# every file it names in the zip beside it.
readme=$work/$folder/README.txt
for words in 'settings-ini-editor.exe' 'settings-ini.exe show' 'What Save guards against' \
  'Command Prompt' 'PowerShell' 'Reporting a problem' 'whoever gave you'; do
  grep -qF "$words" "$readme" || fail "README.txt does not say \"$words\""
done
for words in 'scripts/' 'cmake' 'apt ' 'sudo' 'Debian' '```' ']('; do
  ! grep -qiF -- "$words" "$readme" || fail "README.txt speaks to developers: \"$words\""
done
for named in $(grep -oE '[A-Za-z0-9_.-]+\.(exe|txt|md|png|html)' "$readme" | sort -u); do
  [ -f "$work/$folder/$named" ] || fail "README.txt names $named, which is not in the zip"
done

for program in "${programs[@]}"; do
  exe=$work/$folder/$program.exe
  headers=$(x86_64-w64-mingw32-objdump -p "$exe")
  imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort)
  for dll in $imports; do
    case "$dll" in
      advapi32.dll | comctl32.dll | comdlg32.dll | gdi32.dll | kernel32.dll | msvcrt.dll | \
        ole32.dll | shell32.dll | user32.dll) ;;
      *) fail "$program.exe imports $dll, which Windows does not ship" ;;
    esac
  done
  size=$(stat -c %s "$exe")
  [ "$size" -lt 2097152 ] || fail "$program.exe is $size bytes, not under 2 MiB"
  # Read whole: grep -q stopping early would make strings fail on a closed pipe.
  texts=$(strings -el "$exe")
  grep -qx "$version" <<<"$texts" || fail "$program.exe's version info does not carry $version"
  # A release build stamps no link time into the .exe.
  grep -q '^Time/Date.*1970' <<<"$headers" ||
    fail "$program.exe carries a link time"
done

# The editor's icon as Explorer reads it from the .exe: 48, 32 and 16 pixels, 32-bit with alpha.
exe=$work/$folder/settings-ini-editor.exe
wrestool -x -t 14 "$exe" >"$work/icon.ico" || fail "the .exe has no icon"
icotool -l "$work/icon.ico" >"$work/icon-images"
cat "$work/icon-images"
for size in 48 32 16; do
  grep -q -- "--width=$size --height=$size --bit-depth=32" "$work/icon-images" ||
    fail "the icon has no 32-bit ${size}x$size image"
done

start_wine_session
wine "$exe" </dev/null >"$work/app.log" 2>&1 &
editor=$!
if ! window=$(wait_for_window '^Settings\.ini Editor$' "$editor"); then
  if ended "$editor"; then
    status=0
    wait "$editor" || status=$?
    fail "the editor ended with status $status before its window appeared: $(cat "$work/app.log")"
  fi
  fail "the window did not appear in ${patience_seconds} s; the windows there:" \
    "$(xdotool search --name '' getwindowname %@ 2>&1 | head -20)" "$(cat "$work/app.log")"
fi
echo "the unzipped editor opened its window $window under Wine on display $DISPLAY"

# README.txt's Command Prompt lines, as a player types them in the zip's folder, on a game's file
# at the path they name; the for line as a .bat file needs it, its % doubled, as README.txt says.
# Wine's cmd, not Windows': PowerShell's lines are not run.
mkdir -p "$WINEPREFIX/drive_c/Games/Tanks"
printf '\0\0\62\0\24\0\0\0\4\0\31\0\144\0' >"$WINEPREFIX/drive_c/Games/Tanks/settings.ini"
{
  echo '@echo off'
  tr -d '\r' <"$readme" | sed -n '/^In the Command Prompt (cmd):$/,/^In PowerShell/p' |
    sed -nE 's/^  (settings-ini\.exe .*|for \/f .*)$/\1/p' | sed -E 's/%([A-Z])\b/%%\1/g' |
    while IFS= read -r line; do
      printf '%s\r\necho status %%ERRORLEVEL%%\r\n' "$line"
    done
  echo 'echo LEVEL=%LEVEL%'
} >"$work/$folder/readme-lines.bat"
cat >"$work/readme-expected" <<'END'
main-timer-interval=50
current-level=20
max-tanks=4
tanks-to-destroy=25
form4-timer-interval=100
status 0
20
status 0
status 0
{"main-timer-interval": 50, "current-level": 1, "max-tanks": 6, "tanks-to-destroy": 25, "form4-timer-interval": 100}
status 0
status 0
LEVEL=1
END
(cd "$work/$folder" && wine cmd /c readme-lines.bat </dev/null 2>&1) | tr -d '\r' >"$work/readme-output"
diff -u "$work/readme-expected" "$work/readme-output" ||
  fail "README.txt's Command Prompt lines do not give what it shows (the .bat: $(cat "$work/$folder/readme-lines.bat"))"
echo "README.txt's $(grep -c '^echo status' "$work/$folder/readme-lines.bat") Command Prompt lines run under Wine's cmd as it says"
