#!/usr/bin/env bash
# Every option settings-ini takes is named by its --help and by its manual page, and every option
# either of them names is one it takes.
# Usage: check_documented_options.sh PROGRAM MANUAL-PAGE OPTION-NAMES
# OPTION-NAMES is the build's list of every name of every option in the command line's table, one
# to a line.
set -euo pipefail
program=$1
page=$2
mapfile -t taken <"$3"
[ "${#taken[@]}" -gt 0 ] || { echo "FAIL: $3 names no option"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# The options a text names: a - or -- and a letter, not inside a word such as settings-ini.
options_in() { grep -oE '(^|[^[:alnum:]-])--?[a-z][a-z-]*' "$1" | sed -E 's/^[^-]+//' | sort -u; }

"$program" --help >"$work/help"
# roff writes a minus as \-.
sed 's/\\-/-/g' "$page" >"$work/page"
options_in "$work/help" >"$work/in-help"
options_in "$work/page" >"$work/in-page"

for option in "${taken[@]}"; do
  grep -qxF -- "$option" "$work/in-help" || fail "$program --help does not name $option"
  grep -qxF -- "$option" "$work/in-page" || fail "$page does not name $option"
done

sort -u "$work/in-help" "$work/in-page" >"$work/named"
while IFS= read -r option; do
  known=
  for one in "${taken[@]}"; do [ "$one" != "$option" ] || known=yes; done
  [ -n "$known" ] || fail "$option is named by the help or the manual page but not known to this check"
  if "$program" show "$work/none.ini" "$option" 2>&1 | grep -qF "unknown option '$option'"; then
    fail "$option is named by the help or the manual page, yet $program refuses it"
  fi
done <"$work/named"

[ "$status" -ne 0 ] || echo "ok: $(wc -l <"$work/named") options, each taken and named by both: $(paste -sd' ' "$work/named")"
exit "$status"
