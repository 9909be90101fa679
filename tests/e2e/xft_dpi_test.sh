#!/usr/bin/env bash
# The desktop's scale setting on X11, as GNOME, KDE and Xfce give it: Xft.dpi
# in the X resources. The real launcher under Xvfb, after xrdb.
# Usage: xft_dpi_test.sh LAUNCHER ASSETS_DIR SCREENSHOT
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
SCREENSHOT=$(realpath "$3")
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"

# Starts the launcher in folder $1 and sets WIN, and WIN_X WIN_Y to where it is.
start_launcher() {
  (cd "$1" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy exec ./launcher 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
  WIN=$(wait_for_window) || fail "no window appeared: $(cat "$WORK/launcher.log")"
  read -r WIN_X WIN_Y < <(xwininfo -id "$WIN" |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')
}

stop_launcher() {
  kill "$LAUNCHER_PID"
  wait "$LAUNCHER_PID" 2>/dev/null || true
  LAUNCHER_PID=
}

click_at() {
  xdotool mousemove $((WIN_X + $1)) $((WIN_Y + $2)) click 1
}

set_dpi() {
  echo "Xft.dpi: $1" | xrdb -merge
}

# A screen that holds the window at twice its size.
start_xvfb 2048x1536

GAME=$WORK/game1
make_game_folder "$GAME" dvremar.exe
make_stub "$GAME/dvupdate.exe"

# The scale follows Xft.dpi in quarter steps; ordinary displays keep the design's pixels.
for row in "96 800x598" "100 800x598" "144 1200x897" "192 1600x1196"; do
  read -r dpi want <<<"$row"
  set_dpi "$dpi"
  start_launcher "$GAME"
  have=$(window_size "$WIN")
  [ "$have" = "$want" ] || fail "Xft.dpi $dpi: window is $have, not $want"
  stop_launcher
done
echo "PASS: Xft.dpi 96 and 100 keep 800x598, 144 makes 1200x897, 192 makes 1600x1196"

set_dpi 192
start_launcher "$GAME"
"$SCREENSHOT" 1 "$WORK/edition1@2.png" 2
import -window "$WIN" "$WORK/shot.png"
expect_picture "$WORK/edition1@2.png" "$WORK/shot.png" "Xft.dpi 192"
echo "PASS: at Xft.dpi 192 everything is drawn at twice the size"

# Where Update Game is at the design size there is only artwork now; then
# Update Game where it shows. Events come in order: one record proves both.
click_at 100 500
click_at 200 1000
wait_for_records 1 "Update Game at Xft.dpi 192"
expect_record "dvupdate.exe 0" "clicks at Xft.dpi 192"
click_at 192 1040
expect_exit_0 "Exit at Xft.dpi 192"
echo "PASS: at Xft.dpi 192 the commands are where they show"

# A screen that does not hold the window at twice its size: it grows as far
# as the screen holds it, in the same quarter steps.
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
start_xvfb 1280x1024
set_dpi 192
start_launcher "$GAME"
have=$(window_size "$WIN")
[ "$have" = 1200x897 ] || fail "Xft.dpi 192 on a 1280x1024 screen: window is $have, not 1200x897"
echo "PASS: at Xft.dpi 192 on a 1280x1024 screen the window is 1200x897, all of it on the screen"

# A size the launcher did not ask for (a window manager's fullscreen, say):
# the form drawn as large as fits, in its proportions, centred, black around
# it, its commands where they show; as before once its own size comes back.
stop_launcher
set_dpi 96
: >"$RECORD"
start_launcher "$GAME"
"$SCREENSHOT" 1 "$WORK/edition1.png"
"$SCREENSHOT" 1 "$WORK/edition1@1.6.png" 1.6
xdotool windowmove "$WIN" 0 0 windowsize "$WIN" 1280 1024
for _ in $(seq 100); do
  [ "$(window_size "$WIN")" = 1280x1024 ] && break
  sleep 0.05
done
WIN_X=0 WIN_Y=0
# Drawn at the new size once its pictures are prepared for it.
for _ in $(seq 100); do
  import -window "$WIN" "$WORK/resized.png"
  convert "$WORK/resized.png" -crop 1280x957+0+33 +repage "$WORK/fitted.png"
  (expect_picture "$WORK/edition1@1.6.png" "$WORK/fitted.png" "") 2>/dev/null && break
  sleep 0.1
done
expect_picture "$WORK/edition1@1.6.png" "$WORK/fitted.png" "fitted to 1280x1024"
for band in 1280x33+0+0 1280x34+0+990; do
  [ "$(convert "$WORK/resized.png" -crop "$band" +repage -format '%[fx:maxima.intensity]' info:)" = 0 ] ||
    fail "fitted to 1280x1024: the band $band is not black"
done
# Update Game at its design place is now artwork; then where it shows (1.6 times, 33 down).
click_at 100 500
click_at 160 833
wait_for_records 1 "Update Game fitted to 1280x1024"
expect_record "dvupdate.exe 0" "clicks fitted to 1280x1024"
echo "PASS: at a size it did not ask for, the window shows the form fitted and centred, its commands where they show"
xdotool windowsize "$WIN" 800 598
for _ in $(seq 100); do
  import -window "$WIN" "$WORK/restored.png"
  (expect_picture "$WORK/edition1.png" "$WORK/restored.png" "") 2>/dev/null && break
  sleep 0.1
done
expect_picture "$WORK/edition1.png" "$WORK/restored.png" "back at its own size"
click_at 100 500
wait_for_records 2 "Update Game back at its own size"
echo "PASS: back at its own size, the window is as before"

# No Xft.dpi, on a screen of 192 dots per inch: the desktop asks for no
# scale, and the window keeps the design's pixels, with real SDL 2 (which
# measures the screen) and SDL 3's sdl2-compat (which does not) alike.
stop_launcher
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
start_xvfb 2048x1536 -dpi 192
start_launcher "$GAME"
have=$(window_size "$WIN")
[ "$have" = 800x598 ] || fail "a 192 DPI screen without Xft.dpi: window is $have, not 800x598"
echo "PASS: a 192 DPI screen without Xft.dpi keeps 800x598"
