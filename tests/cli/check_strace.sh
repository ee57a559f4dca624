#!/usr/bin/env bash
# What settings-ini asks of the system, seen by strace: no kernel interface is opened for writing,
# and a flush interrupted once (EINTR) is made again, so set succeeds with the new values.
# Usage: check_strace.sh SETTINGS-INI
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# LeakSanitizer cannot work under ptrace, so a sanitized build is traced without it.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
fail() { echo "check_strace: $*" >&2; exit 1; }

strace -f -y -o "$work/comm.trace" -e trace=open,openat,openat2 "$cli" set /proc/self/comm SCL=1 \
  2>"$work/comm.err" && fail "set of /proc/self/comm succeeded"
grep -q 'A kernel interface (proc), not a settings file' "$work/comm.err" ||
  fail "set of /proc/self/comm said: $(cat "$work/comm.err")"
if grep -E 'comm' "$work/comm.trace" | grep -Eq 'O_RDWR|O_WRONLY'; then
  fail "/proc/self/comm was opened for writing: $(grep comm "$work/comm.trace")"
fi

printf '\0\0\1\0\24\0\0\0\5\0\12\0\2\0\0\0\0\0\0\0' >"$work/settings.ini"
strace -f -o "$work/flush.trace" -e trace=fsync -e inject=fsync:error=EINTR:when=1 \
  "$cli" set "$work/settings.ini" SCL=7 2>"$work/flush.err" ||
  fail "set with its flush interrupted once failed: $(cat "$work/flush.err")"
grep -q 'EINTR' "$work/flush.trace" || fail "no flush was interrupted"
[ "$("$cli" get "$work/settings.ini" SCL)" = 7 ] || fail "the new value is not in the file"
echo "check_strace: no open for writing of /proc/self/comm; an interrupted flush made again"
