#!/usr/bin/env bash
# Runs lintian on the packages given, failing on any error or warning. Lintian warns when run as
# root, so root runs it as nobody, on copies in a folder of their own that nobody can read
# wherever the packages are (a checkout in a private folder, say).
# Usage: run_lintian.sh PACKAGE...   (a .dsc brings its tarball along)
set -euo pipefail
lintian=(lintian --display-info --pedantic --fail-on error,warning)
if [ "$(id -u)" -ne 0 ]; then
  exec "${lintian[@]}" "$@"
fi

readable=$(mktemp -d /tmp/settings-ini-editor-lintian.XXXXXX)
trap 'rm -rf "$readable"' EXIT
chmod 0755 "$readable"
names=()
for package in "$@"; do
  cp "$package" "$readable/"
  if [[ "$package" == *.dsc ]]; then
    # The files the .dsc lists stand beside it.
    sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* //p' "$package" |
      while read -r file; do cp "$(dirname "$package")/$file" "$readable/"; done
  fi
  names+=("$(basename "$package")")
done
chmod 0644 "$readable"/*
cd "$readable"
setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$readable" "${lintian[@]}" "${names[@]}"
