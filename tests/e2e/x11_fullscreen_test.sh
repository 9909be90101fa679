#!/usr/bin/env bash
# The real launcher made fullscreen by an X11 window manager (xfwm4) on a
# 1280x1024 screen: the design drawn scaled to fit (1.6, 1280x957), centred
# with black bands of 33 and 34 rows, its commands where they show; and as
# before once fullscreen is off.
# Usage: x11_fullscreen_test.sh LAUNCHER ASSETS_DIR SCREENSHOT
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
SCREENSHOT=$(realpath "$3")
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=x11_wm.sh
source "$(dirname "$0")/x11_wm.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"

# Waits up to 5 s for the window to be $1 ("1280x1024").
expect_size() {
  for _ in $(seq 100); do
    [ "$(window_size "$WIN")" = "$1" ] && break
    sleep 0.05
  done
  [ "$(window_size "$WIN")" = "$1" ] || fail "$2: the window is $(window_size "$WIN"), not $1"
}

"$SCREENSHOT" 1 "$WORK/edition1.png"
"$SCREENSHOT" 1 "$WORK/edition1@1.6.png" 1.6
convert "$WORK/edition1@1.6.png" -background black -extent 1280x1024+0-33 "$WORK/fullscreen.png"

start_xvfb 1280x1024
start_wm xfwm4
GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe
make_stub "$GAME/dvupdate.exe"
(cd "$GAME" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy exec ./launcher 2>"$WORK/launcher.log") &
LAUNCHER_PID=$!
WIN=$(wait_for_client z) || fail "no window appeared: $(cat "$WORK/launcher.log")"

wmctrl -i -r "$WIN" -b add,fullscreen
expect_size 1280x1024 "fullscreen"
expect_picture_soon "$WORK/fullscreen.png" "$WORK/shot-fullscreen.png" "fullscreen" import -window "$WIN"
echo "PASS: fullscreen, the design is drawn scaled by 1.6 and centred between black bands"

# Update Game's centre (100, 500) scaled, below the top band; where it is at
# the design size there is only artwork now. Events come in order: one
# record proves both.
read -r x y _ < <(client_geometry "$WIN")
xdotool mousemove $((x + 100)) $((y + 500)) click 1
xdotool mousemove $((x + 160)) $((y + 33 + 800)) click 1
wait_for_records 1 "Update Game, fullscreen"
expect_record "dvupdate.exe 0" "clicks, fullscreen"
echo "PASS: fullscreen, Update Game is where it shows"

wmctrl -i -r "$WIN" -b remove,fullscreen
expect_size 800x598 "fullscreen off"
expect_picture_soon "$WORK/edition1.png" "$WORK/shot-restored.png" "fullscreen off" import -window "$WIN"
[ -s "$WORK/launcher.log" ] && fail "the launcher said: $(cat "$WORK/launcher.log")"
echo "PASS: fullscreen off, the window is 800x598 and drawn as before"

# Made fullscreen while the launcher is busy (held stopped right after its
# window shows): the new size waits on its connection, in order, and once
# let go the launcher draws for it.
end_process "$LAUNCHER_PID" KILL
wait "$LAUNCHER_PID" 2>/dev/null || true
(cd "$GAME" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy exec ./launcher 2>"$WORK/launcher.log") &
LAUNCHER_PID=$!
WIN=$(wait_for_client z) || fail "no window appeared: $(cat "$WORK/launcher.log")"
kill -STOP "$LAUNCHER_PID"
wmctrl -i -r "$WIN" -b add,fullscreen
expect_size 1280x1024 "fullscreen while held"
kill -CONT "$LAUNCHER_PID"
expect_running "fullscreen while held"
expect_picture_soon "$WORK/fullscreen.png" "$WORK/shot-held.png" "fullscreen while held" \
  import -window "$WIN"
echo "PASS: made fullscreen while the launcher was busy, the design is drawn for the new size"
