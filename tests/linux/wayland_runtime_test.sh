#!/usr/bin/env bash
# wayland_runtime_test.sh PROGRAM WL_POINTER: runs the Wayland shell's test
# PROGRAM against a headless sway of its own, with no X server.
WL_POINTER=$(realpath "$2")
# shellcheck source=../e2e/sway.sh
source "$(dirname "$0")/../e2e/sway.sh"
start_sway 1
# The program stops sway for a moment (SWAY_PID): sway itself, which runuser
# starts as a child where we are root. runuser stops itself then, and is
# continued here, or it would never pass on the end.
rc=0
SWAY_PID=$(pgrep -P "$SWAY_PID" sway || echo "$SWAY_PID") SDL_AUDIODRIVER=dummy "$1" \
  {POINTER_IN}>&- {POINTER_OUT}<&- || rc=$?
kill -CONT "$SWAY_PID" 2>/dev/null || true
exit "$rc"
