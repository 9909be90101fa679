#!/usr/bin/env bash
# The real launcher under the X11 window managers players use, and under
# none: its window, nothing on standard error, and its message box ("Couldn't
# launch dvconfig.exe") titled, centred on the window and kept in front of
# it, then gone on Return.
# Usage: x11_desktops_test.sh LAUNCHER ASSETS_DIR
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=x11_wm.sh
source "$(dirname "$0")/x11_wm.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"

BOX="DvRemar Config Executable Error"
# Configure Game and Update Game in the client area, as in launcher.sh.
CONFIGURE="100 477"
UPDATE="100 500"

click_on() {
  local x y
  read -r x y <<<"$2"
  xdotool mousemove $((WIN_X + x)) $((WIN_Y + y)) click 1
  : "$1"
}

# Whether window $1 is stacked above window $2, as the window manager says.
above_window() {
  xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | awk -v a="$(printf '0x%x' "$1")" \
    -v b="$(printf '0x%x' "$2")" '{for (i = 1; i <= NF; i++) {if ($i == a) pa = i; if ($i == b) pb = i}}
    END {exit !(pa > pb && pb > 0)}'
}

start_xvfb 1280x1024
GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe
make_stub "$GAME/dvupdate.exe"

# The box sits where SDL puts it over a window: centred across, its top a
# third of the way down the room left; a window manager's frame moves the
# box's contents right and down by at most its border and title bar.
FRAME_X=8
FRAME_Y=40
records=0
for wm in none openbox xfwm4 mutter; do
  start_wm "$wm"
  (cd "$GAME" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy exec ./launcher 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
  WIN=$(wait_for_client z) || fail "$wm: no window appeared: $(cat "$WORK/launcher.log")"
  read -r WIN_X WIN_Y WIN_W WIN_H < <(client_geometry "$WIN")
  [ "${WIN_W}x$WIN_H" = 800x598 ] || fail "$wm: the window is ${WIN_W}x$WIN_H, not 800x598"

  click_on configure "$CONFIGURE"
  box=$(wait_for_client "$BOX") || fail "$wm: Configure Game without dvconfig.exe shows no box"
  xprop -id "$box" _NET_WM_NAME | grep -qF "\"$BOX\"" || fail "$wm: the box's title reads $(xprop -id "$box" _NET_WM_NAME)"
  read -r bx by bw bh < <(client_geometry "$box")
  # Halves kept: a box of odd width is centred to the pixel below.
  across=$(((2 * bx + bw - 2 * WIN_X - WIN_W) / 2))
  down=$((by - (WIN_Y + (WIN_H - bh) / 3)))
  [ "$across" -ge 0 ] && [ "$across" -le "$FRAME_X" ] && [ "$down" -ge 0 ] && [ "$down" -le "$FRAME_Y" ] ||
    fail "$wm: the box at ${bx},${by} (${bw}x$bh) is off the window at ${WIN_X},${WIN_Y} by $across across, $down down"
  if [ "$wm" != none ]; then
    # A click on the window beside the box leaves the box in front.
    sleep 0.5
    xdotool mousemove $((WIN_X + 700)) $((WIN_Y + 100)) click 1
    sleep 0.3
    above_window "$box" "$WIN" || fail "$wm: a click on the window put it over its box ($box over $WIN? $(xprop -root _NET_CLIENT_LIST_STACKING))"
    grep -F WM_TRANSIENT_FOR "$WORK/wm.log" && fail "$wm: the box's parent is unknown to it"
  fi
  # Not every window manager hands a new box the keyboard at once.
  for _ in $(seq 100); do
    xdotool windowfocus "$box" key Return 2>/dev/null || true
    sleep 0.1
    xwininfo -id "$box" 2>/dev/null | grep -q IsViewable || break
  done
  xwininfo -id "$box" 2>/dev/null | grep -q IsViewable && fail "$wm: the box is still open after Return"
  click_on update "$UPDATE"
  records=$((records + 1))
  wait_for_records "$records" "$wm: Update Game after the box"
  [ -s "$WORK/launcher.log" ] && fail "$wm: the launcher said: $(cat "$WORK/launcher.log")"
  # The window manager's close (its title bar's button, Alt+F4) ends the
  # launcher as Exit does, while the theme plays; with none, SIGTERM does.
  if [ "$wm" = none ]; then
    kill "$LAUNCHER_PID"
    how=SIGTERM
  else
    wmctrl -i -c "$WIN"
    how="the window manager's close"
  fi
  expect_exit_0 "$wm: $how" 1
  echo "PASS: $wm: an 800x598 window, silent, its box titled, centred on it and in front; $how ends it in $ENDED_MS ms"
done

# A window manager started after the window shows frames it as one started
# before would: openbox draws no title bar or border around it. On a server
# of its own: the window managers above left their atoms on this one.
stop_wm
end_process "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
start_xvfb 1280x1024
(cd "$GAME" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy exec ./launcher 2>"$WORK/launcher.log") &
LAUNCHER_PID=$!
WIN=$(wait_for_client z) || fail "late openbox: no window appeared: $(cat "$WORK/launcher.log")"
start_wm openbox
extents=
for _ in $(seq 200); do
  extents=$(xprop -id "$WIN" _NET_FRAME_EXTENTS 2>/dev/null | grep -F ' = ' || true)
  [ -n "$extents" ] && break
  sleep 0.05
done
[ -n "$extents" ] || fail "late openbox: it did not take the window over"
[ "${extents#*= }" = "0, 0, 0, 0" ] || fail "late openbox: the window has a frame: $extents"
read -r WIN_X WIN_Y WIN_W WIN_H < <(client_geometry "$WIN")
[ "${WIN_W}x$WIN_H" = 800x598 ] || fail "late openbox: the window is ${WIN_W}x$WIN_H, not 800x598"
kill "$LAUNCHER_PID"
expect_exit_0 "late openbox: SIGTERM" 1
echo "PASS: openbox started after the window shows draws no frame on it"
