#!/usr/bin/env bash
# Completes command lines through settings-ini's bash completion as bash does (the words split at
# COMP_WORDBREAKS, the function that `complete` names for settings-ini), and checks the names it
# offers against those the program's --help gives.
# Usage: check_completion.sh COMPLETION PROGRAM
set -euo pipefail
completion=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Prints what TAB offers at the end of LINE, one per line, sorted; run in WORKDIR.
offers() {
  local line=$1
  (cd "$work" && bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    # Outside a real TAB compopt cannot work; what it was asked is written beside the offers.
    compopt() { echo "compopt $*" >>compopt.log; }
    line=$2
    # Bash splits the line at blanks and at every = (COMP_WORDBREAKS).
    read -ra COMP_WORDS <<<"${line//=/ = }"
    [[ $line != *" " ]] || COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    function=$(complete -p settings-ini | sed -E "s/.* -F ([^ ]+) .*/\1/")
    "$function" settings-ini "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$completion" "$line")
}
expect() {
  local line=$1 got
  shift
  rm -f "$work/compopt.log"
  got=$(offers "$line" | paste -sd' ')
  [ "$got" = "$*" ] || fail "\"$line\" offers \"$got\", not \"$*\""
  echo "ok: \"$line\" offers \"$got\""
}
# A NAME= offered is completed without a blank after it, so the value can follow at once.
expect_no_space() {
  expect "$@"
  grep -qsx 'compopt -o nospace' "$work/compopt.log" || fail "\"$1\" leaves a blank after the ="
}

mkdir "$work/game"
touch "$work/settings.ini" "$work/game/settings.ini"
expect 'settings-ini s' set show
expect 'settings-ini ' get set show
expect 'settings-ini --' --help --version
expect 'settings-ini get f c' current-level
expect 'settings-ini get f S' SCL SLI SMT SN STI
# Names are taken in any case, so they are offered in the case being typed.
expect 'settings-ini get f sc' scl
expect 'settings-ini get f s' scl sli smt sn sti
expect 'settings-ini get f CU' CURRENT-LEVEL
expect 'settings-ini get f Cur' Current-level
expect_no_space 'settings-ini set f Ma' Main-timer-interval= Max-tanks=
expect_no_space 'settings-ini set f sM' sMT=
expect 'settings-ini get f current-level ' ''
expect_no_space 'settings-ini set f m' main-timer-interval= max-tanks=
expect_no_space 'settings-ini set f current-level=1 t' tanks-to-destroy=
expect 'settings-ini set f current-level=' ''
expect 'settings-ini show f --' --help --json
expect 'settings-ini show f ' --json
expect 'settings-ini get f --' --help
expect 'settings-ini set f --' --force --help
expect 'settings-ini set --f' --force
# An option before FILE moves no operand: FILE, then the names.
expect 'settings-ini set --force sett' settings.ini
expect_no_space 'settings-ini set --force f cu' current-level=
expect 'settings-ini get --help f sc' scl
expect 'settings-ini show sett' settings.ini
expect 'settings-ini set game/' game/settings.ini
expect 'settings-ini frobnicate ' ''

# Every name the program knows, long and short, and no other.
"$program" --help | sed -nE 's/^  ([a-z0-9-]+) +([A-Z]+) .*/\1\n\2/p' | sort >"$work/known"
[ -s "$work/known" ] || fail "$program --help lists no names"
offers 'settings-ini get f ' >"$work/offered"
diff -u "$work/known" "$work/offered" || fail "the completion's names are not the program's"
echo "ok: the completion offers the $(wc -l <"$work/known") names $program --help gives"
