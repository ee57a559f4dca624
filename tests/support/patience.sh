# Sourced by the tests' shell scripts: the bound of every wait for a window, a process or a file,
# and the one way they wait. Far more than a busy machine needs, so that only a hang reaches it:
# twenty Wine prefixes made at once on two cores take minutes.
patience_seconds=300

# needs TOOL...
# Stops the script at once, naming each tool that is not installed: a wait on what a missing tool
# would show (a window xdotool finds, an X server's display) would otherwise run out the patience.
# Run inside $(...), it ends that subshell, so the caller's own failure follows at once.
needs() {
  local tool missing=()
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "FAIL: not installed: ${missing[*]} (scripts/deps installs what the tests use)" >&2
  exit 1
}

# wait_until [--while PID] COMMAND...
# Runs COMMAND every tenth of a second until it succeeds. Fails (status 1) once the patience is
# spent, or at once when the process PID has ended without the command succeeding. A command
# that fails now and then, on an X error about a window that came and went say, is run again.
wait_until() {
  local pid=
  if [ "$1" = --while ]; then
    pid=$2
    shift 2
  fi
  local deadline=$((SECONDS + patience_seconds))
  until "$@"; do
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      "$@"
      return
    fi
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Prints the id of a visible window whose name matches the pattern, if there is one. A window
# that goes while xdotool walks the tree makes it fail with BadWindow; that is one look, no more.
visible_window() {
  local ids
  ids=$(xdotool search --onlyvisible --name "$1" 2>/dev/null) && [ -n "$ids" ] && head -1 <<<"$ids"
}

# Prints the id of a visible window whose name matches the pattern once there is one; fails once
# the patience is spent, or when the process PID, if given, has ended first.
wait_for_window() {
  local pattern=$1 pid=${2:-}
  needs xdotool
  wait_until ${pid:+--while "$pid"} visible_window "$pattern"
}

# Whether the process has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }
