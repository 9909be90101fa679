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

# Made fullscreen while SDL takes the window over: the launcher is held under
# gdb after SDL has the window and before it takes the window's events, the
# window manager makes it fullscreen then, and once let go the launcher
# draws for the new size all the same.
end_process "$LAUNCHER_PID" KILL
wait "$LAUNCHER_PID" 2>/dev/null || true
rm -f "$WORK/held" "$WORK/go"
(cd "$GAME" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy exec timeout 30 gdb -q -batch \
  -ex 'set pagination off' -ex 'break sdl_backend::selectTakenWindowEvents' -ex run -ex delete \
  -ex "shell touch '$WORK/held'; while [ ! -e '$WORK/go' ]; do sleep 0.05; done" -ex detach \
  ./launcher >"$WORK/gdb.log" 2>&1) &
GDB_PID=$!
wait_until 400 test -e "$WORK/held" || fail "the launcher never took the window over: $(cat "$WORK/gdb.log")"
WIN=$(wait_for_client z) || fail "no window appeared: $(cat "$WORK/gdb.log")"
LAUNCHER_PID=$(xprop -id "$WIN" _NET_WM_PID | awk '{print $3}')
wmctrl -i -r "$WIN" -b add,fullscreen
expect_size 1280x1024 "fullscreen as SDL takes the window"
touch "$WORK/go"
wait "$GDB_PID" || fail "gdb: $(cat "$WORK/gdb.log")"
expect_running "fullscreen as SDL takes the window"
expect_picture_soon "$WORK/fullscreen.png" "$WORK/shot-taking.png" \
  "fullscreen as SDL takes the window" import -window "$WIN"
echo "PASS: made fullscreen as SDL takes the window, the design is drawn for the new size"
