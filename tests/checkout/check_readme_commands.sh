#!/usr/bin/env bash
# The README's first section, "From a checkout", shows the two commands that do all the set-up,
# both are there to run, and CI runs that very test command.
# Usage: check_readme_commands.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
readme=$source_dir/README.md
fail() { echo "FAIL: $*" >&2; exit 1; }

first_heading=$(grep -m1 '^## ' "$readme") || fail "README.md has no section"
[ "$first_heading" = "## From a checkout" ] ||
  fail "README.md's first section is \"$first_heading\", not \"## From a checkout\""
# The shell lines of that section, up to the next heading.
commands=$(awk '/^## / { inside = ($0 == "## From a checkout"); next }
                inside && /^```/ { code = !code; next }
                inside && code { print $1 }' "$readme")
for command in ./scripts/run ./scripts/test; do
  grep -qxF "$command" <<<"$commands" ||
    fail "README.md's \"From a checkout\" shows no line starting with $command"
  [ -x "$source_dir/$command" ] || fail "$command is not an executable file"
done
grep -qxF ./scripts/test "$source_dir/.ci/run" || fail ".ci/run does not run ./scripts/test"
echo "README.md shows ./scripts/run and ./scripts/test from a checkout, and .ci/run runs the latter"
