#!/usr/bin/env bash
# A library the window cannot do without, missing from the system (hidden by
# a bind mount of /dev/null over it, in a mount namespace of the launcher's
# own): a box names it and what to install, and the launcher ends with
# status 1. A missing SDL_mixer, or on X11 a missing SDL, only means silence.
# Usage: missing_library_test.sh LAUNCHER ASSETS_DIR
set -euo pipefail
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=launcher.sh
source "$(dirname "$0")/launcher.sh"

# Where the dynamic linker finds soname $1.
library_file() {
  local file
  file=$(/sbin/ldconfig -p | awk -v name="$1" '$1 == name && /x86-64/ && !found {print $NF; found = 1}')
  [ -n "$file" ] || fail "this system has no $1 to hide"
  realpath "$file"
}

# Starts the launcher in folder $1 with library file $2 unreadable to it.
start_without() {
  (cd "$1" && export PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy &&
    exec unshare --mount --map-root-user /bin/sh -c 'mount --bind /dev/null "$0" && exec "$@"' \
      "$2" ./launcher 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
}

# Waits up to 10 s for the launcher to end with status $1.
expect_exit() {
  local rc=0
  for _ in $(seq 200); do
    is_running "$LAUNCHER_PID" || break
    sleep 0.05
  done
  is_running "$LAUNCHER_PID" && fail "$2: the launcher is still running"
  wait "$LAUNCHER_PID" || rc=$?
  LAUNCHER_PID=
  [ "$rc" -eq "$1" ] || fail "$2: status $rc, expected $1: $(cat "$WORK/launcher.log")"
}

start_xvfb
GAME=$WORK/game
make_game_folder "$GAME"
make_stub "$GAME/dvremar.exe"

for case in "libfreetype.so.6 FreeType" "libfontconfig.so.1 fontconfig"; do
  read -r soname name <<<"$case"
  start_without "$GAME" "$(library_file "$soname")"
  box=$(wait_for_window "DvRemAR launcher needs $name") ||
    fail "$name missing: no box names it; $(cat "$WORK/launcher.log")"
  for id in $(xwininfo -root -children | awk '/"z":/ {print $1}'); do
    is_shown "$id" && fail "$name missing: the launcher's window shows all the same"
  done
  grep -q "cannot load $name" "$WORK/launcher.log" ||
    fail "$name missing: standard error does not say so: $(cat "$WORK/launcher.log")"
  expect_running "$name missing, box up"
  dismiss_box "$box"
  expect_exit 1 "$name missing"
  echo "PASS: without $name a box names it (\"DvRemAR launcher needs $name\"), then status 1"
done

# Without SDL_mixer the launcher runs, silent, and Play Game works.
LAUNCH_WITH=(unshare --mount --map-root-user /bin/sh -c 'mount --bind /dev/null "$0" && exec "$@"'
  "$(library_file libSDL2_mixer-2.0.so.0)")
start_launcher "$GAME"
click play
wait_for_records 1 "Play Game without SDL_mixer"
expect_exit_0 "Play Game without SDL_mixer"
echo "PASS: without SDL_mixer the window shows and Play Game starts the game"

# Nothing is kept from the starts before (the one above asked fontconfig):
# without fontconfig the box names it all the same.
start_without "$GAME" "$(library_file libfontconfig.so.1)"
box=$(wait_for_window "DvRemAR launcher needs fontconfig") ||
  fail "fontconfig missing after a start that had it: no box names it; $(cat "$WORK/launcher.log")"
dismiss_box "$box"
expect_exit 1 "fontconfig missing after a start that had it"
echo "PASS: without fontconfig after a start that had it, the box names it all the same, then status 1"

# Without SDL itself the X11 window works all the same, silent and without
# controllers: standard error says what is missing and names its package.
LAUNCH_WITH=(unshare --mount --map-root-user /bin/sh -c 'mount --bind /dev/null "$0" && exec "$@"'
  "$(library_file libSDL2-2.0.so.0)")
start_launcher "$GAME"
click play
wait_for_records 2 "Play Game without SDL"
expect_exit_0 "Play Game without SDL"
grep -q "cannot load SDL" "$WORK/launcher.log" ||
  fail "SDL missing: standard error does not say so: $(cat "$WORK/launcher.log")"
grep -q "libsdl2-2.0-0" "$WORK/launcher.log" ||
  fail "SDL missing: standard error names no package: $(cat "$WORK/launcher.log")"
echo "PASS: without SDL the X11 window shows and Play Game starts the game; standard error names SDL's package"
