#!/usr/bin/env bash
# Runs a Windows program under Wine: wine_run.sh PREFIX PROGRAM [ARGS...]
# The prefix is made on first use. `wine_run.sh PREFIX --stop` ends its
# Wine processes.
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEARCH=win64
# No Mono or Gecko installer dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

if [ "${1:-}" = --stop ]; then
  "$WINESERVER" -k 2>/dev/null || true  # none may be running
  exit 0
fi

# Wine's background processes (the server, services, the desktop) keep the
# output they were started with: under CTest's pipe the run would wait for
# them to end, forever. Start them once, away from our output, under a lock
# so that parallel callers do not both make the prefix.
mkdir -p "$WINEPREFIX"
{
  flock 9
  # A second server for the same prefix sees the first and leaves at once.
  # Neither may keep the lock's descriptor: the next caller would wait forever.
  "$WINESERVER" -p </dev/null >/dev/null 2>&1 9>&- || true
  "$WINE" cmd /c exit </dev/null >/dev/null 2>&1 9>&-
} 9>"$WINEPREFIX.lock"

exec "$WINE" "$@"
