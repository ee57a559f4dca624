#!/usr/bin/env bash
# A SIGTERM that comes while set puts the old bytes back after a failed write takes its course
# only once they are back and the report is on standard error. strace fails the second record's
# write with a full disk and sends the signal as the put-back makes its first read: a first run
# counts the reads before the failure (the loader's among them), a second sends the signal there.
# Usage: check_put_back_signal.sh SETTINGS-INI
set -euo pipefail
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# LeakSanitizer cannot work under ptrace, so a sanitized build is traced without it.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
fail() { echo "check_put_back_signal: $*" >&2; exit 1; }

file=$work/settings.ini
printf '\0\0\1\0\24\0\0\0\5\0\12\0\2\0\0\0\0\0\0\0' >"$file"
cp "$file" "$work/before.ini"
full_disk=(-e inject=pwrite64:error=ENOSPC:when=2)

strace -o "$work/count.trace" -e trace=pread64,pwrite64 "${full_disk[@]}" \
  "$cli" set "$file" SCL=7 SN=9 2>/dev/null && fail "set succeeded with its second write failing"
put_back_read=$(awk '/INJECTED/ { print reads + 1; exit } /^pread64\(/ { reads++ }' \
  "$work/count.trace")
[ -n "$put_back_read" ] || fail "no write failed: $(cat "$work/count.trace")"
cmp -s "$file" "$work/before.ini" || fail "the first run did not put the old bytes back"

status=0
strace -o "$work/signal.trace" -e trace=pread64,pwrite64,write "${full_disk[@]}" \
  -e inject=pread64:signal=SIGTERM:when="$put_back_read" \
  "$cli" set "$file" SCL=7 SN=9 2>"$work/signal.err" || status=$?
# The signal came after the failure and before the old bytes were written back, so the test
# holds only when the put-back and the report waited for it.
awk '/INJECTED/ { failed = 1; next }
     failed && /^--- SIGTERM/ { came = 1; exit }
     failed && /^pwrite64\(/ { exit }
     END { exit !came }' "$work/signal.trace" ||
  fail "the signal did not come during the put-back: $(cat "$work/signal.trace")"
[ "$status" -eq $((128 + 15)) ] || fail "set ended with $status, not by its SIGTERM"
grep -qx "settings-ini: Run-time error '61': Disk full. \"$file\": No space left on device" \
  "$work/signal.err" || fail "the report was not written before the end: $(cat "$work/signal.err")"
cmp -s "$file" "$work/before.ini" || fail "the old bytes were not put back: $(od -An -tx1 "$file")"
echo "check_put_back_signal: a SIGTERM during the put-back ended set after the old bytes and the report"
