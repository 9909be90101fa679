#!/usr/bin/env bash
# Runs a Windows test program that shows windows, under Wine on an X server:
#   on_display.sh WINE_RUN WINE_PREFIX PROGRAM [ARGS...]
# An Xvfb (1280x1024) of its own, with Wine's services started on it and
# stopped again afterwards (a Wine started without a display shows no
# windows, and one left on this display would lose it); with E2E_DISPLAY, the
# caller's X server, where its Wine already runs.
set -euo pipefail
WINE_RUN=$(realpath "$1")
PREFIX=$2
shift 2
# shellcheck source=../e2e/xvfb.sh
source "$(dirname "$0")/../e2e/xvfb.sh"
if [ -n "${E2E_DISPLAY:-}" ]; then
  export DISPLAY=$E2E_DISPLAY
else
  trap '"$WINE_RUN" "$PREFIX" --stop; cleanup' EXIT
  start_xvfb
  "$WINE_RUN" "$PREFIX" --stop
fi
"$WINE_RUN" "$PREFIX" "$@"
