#!/usr/bin/env bash
# Checks the .deb's build log: every compiler and linker command of the programs has each of
# Debian's hardening flags, and no flag twice (dpkg-buildflags and CMake must not both add one);
# the preprocessor alone (Qt's moc asking for the predefined macros) is left out.
# Usage: check_build_flags.sh LOG
set -euo pipefail
log=$1
fail() { echo "FAIL: $*"; exit 1; }
[ -s "$log" ] || fail "no build log at $log"

# Each a whole word, as an extended regular expression: a newer dpkg may fortify at level 3.
compile_flags=(-fstack-protector-strong -fstack-clash-protection -fcf-protection -Wformat
               -Werror=format-security -Wdate-time '-D_FORTIFY_SOURCE=[23]')
link_flags=(-Wl,-z,relro -Wl,-z,now -pie)
compiled=0
linked=0
while read -r line; do
  read -ra words <<<"${line#*&& }"
  if [[ " ${words[*]} " == *" -c "* ]]; then
    wanted=("${compile_flags[@]}")
    compiled=$((compiled + 1))
  else
    wanted=("${link_flags[@]}")
    linked=$((linked + 1))
  fi
  # One word a line, and no pipe: grep -q stopping at the first match would leave printf writing
  # to a closed pipe, a failure under pipefail when the machine is busy.
  listed=$(printf '%s\n' "${words[@]}")
  for flag in "${wanted[@]}"; do
    grep -qxE -- "$flag" <<<"$listed" || fail "no $flag in: $line"
  done
  # Options only: -isystem and -o repeat with a different folder after them.
  twice=$(printf '%s\n' "${words[@]}" | grep -E '^-[^-io]' | sort | uniq -d)
  [ -z "$twice" ] || fail "given twice ($(paste -sd' ' <<<"$twice")) in: $line"
done < <(grep -E '(^|&& )/usr/bin/(c\+\+|g\+\+) ' "$log" | grep -v -e ' -E ')
[ "$compiled" -gt 0 ] && [ "$linked" -gt 0 ] ||
  fail "the log shows no compiler command ($compiled) or no link ($linked)"
echo "$compiled compiler and $linked link commands each have every hardening flag, none twice"
