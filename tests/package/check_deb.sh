#!/usr/bin/env bash
# Checks the .deb as Debian checks its own (lintian, hardening-check, the manual pages rendered by
# man), its file list and control data, and that the editor, unpacked (never installed), opens its
# window under a real X server.
# Usage: check_deb.sh DEB VERSION PROGRAM...
set -euo pipefail
deb=$1
version=$2
shift 2
programs=("$@")
# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

[ -f "$deb" ] || fail "no package at $deb"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' | grep -v -e '/$' -e '^$' | sort >"$work/files"
{
  printf 'usr/bin/%s\n' "${programs[@]}"
  cat <<LIST
usr/share/applications/settings-ini-editor.desktop
usr/share/bash-completion/completions/settings-ini
usr/share/doc/settings-ini-editor/changelog.gz
usr/share/doc/settings-ini-editor/copyright
usr/share/icons/hicolor/128x128/apps/settings-ini-editor.png
usr/share/icons/hicolor/16x16/apps/settings-ini-editor.png
usr/share/icons/hicolor/32x32/apps/settings-ini-editor.png
usr/share/icons/hicolor/64x64/apps/settings-ini-editor.png
usr/share/man/man1/settings-ini-editor.1.gz
usr/share/man/man1/settings-ini.1.gz
usr/share/metainfo/settings-ini-editor.metainfo.xml
LIST
  # Where lintian validates the AppStream metadata (debian/rules).
  if dpkg --compare-versions "$(dpkg-query -W -f='${Version}' dpkg)" ge 1.22; then
    echo usr/share/lintian/overrides/settings-ini-editor
  fi
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package's file list is not as expected"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "the section is not utils"
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libqt6widgets6* && "$depends" == *libc6* ]] ||
  fail "dependencies were not found by dpkg-shlibdeps: $depends"

"$(dirname "$0")/run_lintian.sh" "$deb" || fail "lintian reports errors or warnings"

dpkg -x "$deb" "$work/root"
doc=$work/root/usr/share/doc/settings-ini-editor
zcat "$doc/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -SVersion)" = "$version" ] ||
  fail "the changelog's latest entry is not $version"
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$doc/copyright" || fail "the copyright file is not in the machine-readable format"

for program in "${programs[@]}"; do
  # It fails when any check says no; the lines are judged one by one below.
  report=$(hardening-check "$work/root/usr/bin/$program" || true)
  echo "$report"
  for check in 'Position Independent Executable' 'Stack protected' 'Read-only relocations' \
    'Immediate binding'; do
    grep -q "^ $check: yes" <<<"$report" || fail "$program: hardening-check does not say yes to $check"
  done
  # A fortified call needs a buffer whose size is known at compile time; the editor's pread into a
  # span and the standard library's memcpy have none, so hardening-check finds only unprotected
  # ones. That the release build fortifies what it can is tested on a probe built with the same
  # flags (tests/hardening).
  grep -Eq '^ Fortify Source functions: (yes|no, only unprotected functions found!)' <<<"$report" ||
    fail "$program: hardening-check finds no fortifiable function at all"
done

# Both pages render through man without a warning and say what they must.
man_says() {
  local page=$1 rendered
  shift
  MANWIDTH=80 man --warnings -E UTF-8 -l "$work/root/usr/share/man/man1/$page.1.gz" \
    >/dev/null 2>"$work/man.err"
  [ ! -s "$work/man.err" ] || fail "man warns on $page(1): $(cat "$work/man.err")"
  # So wide that no paragraph breaks: the words stand as written, one blank between them.
  rendered=$(MANWIDTH=2000 man -E UTF-8 -l "$work/root/usr/share/man/man1/$page.1.gz" | tr -s ' ')
  for text in "$@"; do
    grep -qF -- "$text" <<<"$rendered" || fail "$page(1) does not say \"$text\""
  done
}
man_says settings-ini-editor "edit the five values of the tank game" "Settings.ini Editor $version" \
  "Box on the window" "Overwrite" "Reload" "Cancel" "Create" "Run-time" "EXIT STATUS"
man_says settings-ini "show, read and change the values" "Settings.ini Editor $version" \
  main-timer-interval current-level max-tanks tanks-to-destroy form4-timer-interval \
  "EXIT STATUS" EXAMPLES "settings-ini set b.ini"
desktop-file-validate "$work/root/usr/share/applications/settings-ini-editor.desktop"
# The program has no web site: the metadata names no address, and appstreamcli may warn only that
# it names no home page and that its id, the .desktop entry's name, is not in reverse-DNS form.
metainfo=$work/root/usr/share/metainfo/settings-ini-editor.metainfo.xml
! grep -n -E '(https?|ftp)://' "$metainfo" || fail "the metainfo names an address"
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || true
grep -q 'Validation' <<<"$report" || fail "appstreamcli did not validate the metainfo: $report"
unexpected=$(grep -E '^[EW]: ' <<<"$report" |
  grep -v -E '^W: [^ ]+: (cid-desktopapp-is-not-rdns|url-homepage-missing)( |$)' || true)
[ -z "$unexpected" ] || fail "appstreamcli reports: $unexpected"
grep -q "<release version=\"$version\"" "$metainfo" ||
  fail "the metainfo does not carry version $version"

# A real X server: the offscreen platform would not show that the binary reaches a display.
start_xvfb "$work/xvfb.log"
"$work/root/usr/bin/settings-ini-editor" </dev/null >"$work/app.log" 2>&1 &
app_pid=$!
window=$(wait_for_window '^Settings\.ini Editor$' "$app_pid") ||
  fail "the window did not appear: $(cat "$work/app.log")"
xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "the window is not mapped"
kill -0 "$app_pid" || fail "the editor exited"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=
echo "the unpacked editor opened its window $window on display $DISPLAY"
