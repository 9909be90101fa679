#!/usr/bin/env bash
# The real launcher on screens smaller than its window, with no window manager
# and under openbox: the window shrinks to fit the screen, stands wholly on
# it, and its commands answer clicks at their shrunk places.
# Usage: small_screen_test.sh LAUNCHER ASSETS_DIR
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=x11_wm.sh
source "$(dirname "$0")/x11_wm.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"

GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe
make_stub "$GAME/dvconfig.exe"

# Twips of the design: 15 to a pixel at scale 1.
to_px() {
  awk -v t="$1" -v s="$2" 'BEGIN {printf "%d", t * s / 15}'
}
click_at() {
  xdotool mousemove $((WIN_X + $1)) $((WIN_Y + $2)) click 1
}

records=0
for run in 640x480:none 800x480:none 320x200:none 640x480:openbox; do
  size=${run%%:*} wm=${run##*:}
  screen_w=${size%x*} screen_h=${size#*x}
  end_process "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null || true
  start_xvfb "$size"
  start_wm "$wm"
  # The 800 x 598 design shrunk to the screen's limiting side.
  scale=$(awk -v w="$screen_w" -v h="$screen_h" 'BEGIN {s = w / 800; if (h / 598 < s) s = h / 598; print s}')
  (cd "$GAME" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy exec ./launcher 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
  WIN=$(wait_for_client z) || fail "$run: no window appeared: $(cat "$WORK/launcher.log")"
  read -r WIN_X WIN_Y WIN_W WIN_H < <(client_geometry "$WIN")
  want_w=$(awk -v s="$scale" 'BEGIN {printf "%.0f", 800 * s}')
  want_h=$(awk -v s="$scale" 'BEGIN {printf "%.0f", 598 * s}')
  [ "${WIN_W}x$WIN_H" = "${want_w}x$want_h" ] ||
    fail "$run: the window is ${WIN_W}x$WIN_H, not ${want_w}x$want_h"
  [ "$WIN_X" -ge 0 ] && [ "$WIN_Y" -ge 0 ] && [ $((WIN_X + WIN_W)) -le "$screen_w" ] &&
    [ $((WIN_Y + WIN_H)) -le "$screen_h" ] ||
    fail "$run: the window at $WIN_X,$WIN_Y (${WIN_W}x$WIN_H) is not wholly on the screen"
  # Let the first frame settle (a window manager's focus, the theme's start).
  sleep 0.3

  # Configure Game (its label's centre, 1507.5 x 7087.5 twips) runs its program.
  click_at "$(to_px 1507 "$scale")" "$(to_px 7087 "$scale")"
  records=$((records + 1))
  wait_for_records "$records" "$run: Configure Game"
  expect_running "$run: after Configure Game"
  # Beside Exit, where the design has no label: nothing happens.
  click_at "$(to_px 2100 "$scale")" "$(to_px 7807 "$scale")"
  sleep 0.3
  expect_running "$run: a click beside Exit"
  # Exit (its centre, 1447.5 x 7807.5 twips) ends the launcher.
  click_at "$(to_px 1447 "$scale")" "$(to_px 7807 "$scale")"
  expect_exit_0 "$run: Exit"
  [ -s "$WORK/launcher.log" ] && fail "$run: the launcher said: $(cat "$WORK/launcher.log")"
  stop_wm
  echo "PASS: $run: a ${WIN_W}x$WIN_H window at $WIN_X,$WIN_Y; Configure Game and Exit answer at their places"
done
