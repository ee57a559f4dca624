# Sourced by everything here that runs Wine (cmake/wine-in-build, the package checks): the one
# environment Wine runs in and the one way a prefix is made. POSIX sh.

# wine_environment PREFIX: Wine's prefix, its home and its locale, for this shell and what it
# starts; DLL_OVERRIDES, when set, adds to Wine's DLL load order. Wine refuses a prefix folder that
# is missing.
wine_environment() {
  mkdir -p "$1"
  export WINEPREFIX="$1" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=${DLL_OVERRIDES:+;$DLL_OVERRIDES}"
  # Wine turns file names into Unix ones through the locale's character set: without a UTF-8 one
  # (no LANG, as cron, su - and many containers give) a name outside ASCII cannot be made.
  export LC_ALL=C.UTF-8
  # Wine links the prefix's user folders into the home: the prefix is the tests' home, not the
  # user's.
  export HOME="$1"
  # Wine's server holds a few descriptors for each thread of each Wine process: with many tests
  # at once that passes the soft limit of 1024 a desktop session sets, and new processes fail.
  ulimit -n "$(ulimit -H -n)" 2>/dev/null || true
}

# set_up_wine_prefix [RUNNER...]: makes the prefix, or brings it up to date, before any program
# runs in it, and leaves its server up; RUNNER runs wine and wineserver in it (nothing when the
# environment is this shell's). A prefix made by the first program started in it, with the
# program waiting on it, is a step more that can go wrong on a busy machine.
set_up_wine_prefix() {
  "$@" wineserver -k >/dev/null 2>&1 || true
  "$@" wineserver -p
  "$@" wine wineboot --init >/dev/null 2>&1
  # No window manager runs on the virtual screen, so Wine is told not to wait for one on every
  # close.
  "$@" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
}
