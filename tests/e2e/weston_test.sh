#!/usr/bin/env bash
# The real launcher under weston (the reference compositor, headless, its
# desktop shell): the window it shows, alone and undecorated on the desktop,
# drawn as the screenshot tool draws it, nothing said on standard error, and
# weston quitting under it. weston offers no virtual pointer or keyboard, so
# nothing is clicked.
# Usage: weston_test.sh LAUNCHER ASSETS_DIR SCREENSHOT
set -euo pipefail
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
SCREENSHOT=$(realpath "$3")
# shellcheck source=weston.sh
source "$(dirname "$0")/weston.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"

# The screen, and in PNG $1 what of it is not the desktop; DRAWN is where
# that is ("X Y WIDTH HEIGHT").
capture_drawn() {
  capture_screen "$WORK/screen.png"
  DRAWN=$(drawn_area "$WORK/screen.png")
  if [ -n "$DRAWN" ]; then
    read -r x y w h <<<"$DRAWN"
    convert "$WORK/screen.png" -crop "${w}x$h+$x+$y" +repage "$1"
  else
    cp "$WORK/screen.png" "$1"
  fi
}

GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe
"$SCREENSHOT" 1 "$WORK/edition1.png"

start_weston
(cd "$GAME" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy exec ./launcher 2>"$WORK/launcher.log") &
LAUNCHER_PID=$!
# Everything drawn on the desktop is the window: it is 800x598 with no frame
# around it, and shows the first edition.
expect_picture_soon "$WORK/edition1.png" "$WORK/window.png" "weston" capture_drawn
expect_running "shown"
echo "PASS: weston shows one 800x598 window at ${DRAWN% * *}, undecorated, drawn"
[ -s "$WORK/launcher.log" ] && fail "the launcher said: $(cat "$WORK/launcher.log")"
echo "PASS: the launcher says nothing on standard error"

# weston quits under the launcher: a lost display, status 1, one line.
stop_weston
for _ in $(seq 500); do
  is_running "$LAUNCHER_PID" || break
  sleep 0.02
done
is_running "$LAUNCHER_PID" && fail "the launcher still runs 10 s after weston went"
rc=0
wait "$LAUNCHER_PID" || rc=$?
LAUNCHER_PID=
[ "$rc" -eq 1 ] || fail "without weston the launcher ended with status $rc: $(cat "$WORK/launcher.log")"
[ "$(grep -c . "$WORK/launcher.log")" -eq 1 ] && grep -q "^launcher: .*display" "$WORK/launcher.log" ||
  fail "without weston the launcher said: [$(cat "$WORK/launcher.log")]"
echo "PASS: without weston the launcher ends with status 1 and says why in one line"
