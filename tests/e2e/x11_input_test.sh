#!/usr/bin/env bash
# The table of what a player does (input_table.sh) against the X11 window
# under Xvfb, the input made through XTest (xdotool): with no window manager,
# under openbox and under i3. Then the box kept modal: the launcher's window
# clicked, or handed the keyboard, while its box is up gives the box the
# keyboard back, on top.
# A game controller cannot be plugged in from a script (the tests' virtual
# pad lives in the test program's own SDL), and X turns a touch into clicks
# before any client sees it: no pad, tap or cancelled touch here.
# Usage: x11_input_test.sh LAUNCHER ASSETS_DIR [WM...]
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
shift 2
WMS=("$@")
[ ${#WMS[@]} -gt 0 ] || WMS=(none openbox i3)
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=x11_wm.sh
source "$(dirname "$0")/x11_wm.sh"
# shellcheck source=launcher.sh
source "$(dirname "$0")/launcher.sh"
# shellcheck source=input_table.sh
source "$(dirname "$0")/input_table.sh"

INPUT_CANNOT="pad tap cancel-touch"
BOX="DvRemar Config Executable Error"
WM=none
BOX_WIN=
OTHER=
OTHER_PID=

# Whether window $1 holds the keyboard's focus.
is_focused() {
  [ $(($(xdotool getwindowfocus))) -eq $(($1)) ]
}

# The keyboard's focus given to window $1, as a window manager's task bar
# would ask for it, or as a client asks the server where there is none.
give_focus() {
  if [ "$WM" = none ]; then
    xdotool windowfocus "$1"
  else
    xdotool windowactivate "$1"
  fi
  wait_until 100 is_focused "$1" || fail "$WM: window $1 never got the keyboard's focus"
}

drive_start() {
  # The pointer away: where no one holds the focus, the window under it
  # would take the keys.
  xdotool mousemove 0 0
  (cd "$1" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy exec ./launcher 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
  WIN=$(wait_for_client z) || fail "$WM: no window appeared: $(cat "$WORK/launcher.log")"
  read -r WIN_X WIN_Y _ < <(client_geometry "$WIN")
  wait_until 100 is_focused "$WIN" || fail "$WM: the window never got the keyboard's focus"
}

# Where label $1 is on the screen; "ok" is the box's OK (80 × 24, centred
# across, 12 pixels above the box's bottom edge).
point_of() {
  local x y w h
  if [ "$1" = ok ]; then
    read -r x y w h < <(client_geometry "$BOX_WIN")
    echo $((x + w / 2)) $((y + h - 24))
  else
    read -r x y <<<"${AT[$1]}"
    echo $((WIN_X + x)) $((WIN_Y + y))
  fi
}

# shellcheck disable=SC2046  # the point's X and Y
drive_press() { xdotool mousemove $(point_of "$1") mousedown 1; }
# shellcheck disable=SC2046
drive_release() { xdotool mousemove $(point_of "$1") mouseup 1; }
drive_click() {
  drive_press "$1"
  drive_release "$1"
}
drive_key() { xdotool key "$1"; }
drive_down() { xdotool keydown "$1"; }
drive_up() { xdotool keyup "$1"; }
drive_focus_away() { give_focus "$OTHER"; }
drive_focus_back() { give_focus "$WIN"; }
drive_box() {
  BOX_WIN=$(wait_for_client "$BOX") || fail "$WM: no box showed: $(cat "$WORK/launcher.log")"
}
drive_no_box() {
  wait_until 200 eval '! is_shown "$BOX_WIN"' || fail "$WM: the box is still up"
}
drive_end() {
  drive_click exit
  expect_exit_0 "$WM: Exit"
}

# The child of the root that holds window $1: its window manager's frame, or
# itself.
top_level_of() {
  local id=$(($1)) parent root
  root=$(($(xwininfo -root | awk '/Window id:/ {print $4}')))
  while :; do
    parent=$(($(xwininfo -children -id "$id" | awk '/Parent window id:/ {print $4}')))
    [ "$parent" -eq "$root" ] && break
    id=$parent
  done
  echo "$id"
}

# The top-level window on top at the box's middle.
top_at_box() {
  local x y w h
  read -r x y w h < <(client_geometry "$BOX_WIN")
  top_level_of "$(xdotool mousemove $((x + w / 2)) $((y + h / 3)) getmouselocation --shell |
    sed -n 's/^WINDOW=//p')"
}

box_on_top() {
  [ "$(top_at_box)" -eq "$(top_level_of "$BOX_WIN")" ]
}

# The box raised over the launcher and holding the keyboard after $1; Return
# then closes it, and nothing done meanwhile started anything.
expect_box_kept() {
  wait_until 100 is_focused "$BOX_WIN" ||
    fail "$WM: $1: the keyboard is with $(xdotool getwindowfocus), not the box $((BOX_WIN))"
  wait_until 100 box_on_top || fail "$WM: $1: window $(top_at_box) is over the box"
  drive_key Return
  drive_no_box
  expect_input_row "$WM: $1" - runs
  echo "PASS: $WM: $1: the box is raised and has the keyboard; Return closes it"
}

# A window of another program, away from the launcher's, to take the focus.
start_other() {
  xev -name elsewhere -geometry 120x120+1150+10 >/dev/null 2>&1 &
  OTHER_PID=$!
  OTHER=$(wait_for_client elsewhere) || fail "$WM: xev's window never showed"
}

stop_other() {
  end_process "$OTHER_PID"
  wait "$OTHER_PID" 2>/dev/null || true
  OTHER_PID=
}
trap 'stop_other; stop_wm; cleanup' EXIT

start_xvfb
GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe
make_stub "$GAME/dvremar.exe"
make_stub "$GAME/dvupdate.exe"
for WM in "${WMS[@]}"; do
  start_wm "$WM"
  start_other
  run_input_table "$GAME" | sed "s/^/$WM: /"
  [ "${PIPESTATUS[0]}" -eq 0 ] || exit 1

  : >"$RECORD"
  drive_start "$GAME"
  drive_click configure
  drive_box
  drive_click play
  expect_box_kept "a click on the launcher while its box is up"

  : >"$RECORD"
  drive_start "$GAME"
  drive_click configure
  drive_box
  # Asked for, not waited for: the launcher gives the focus straight back.
  if [ "$WM" = none ]; then xdotool windowfocus "$WIN"; else xdotool windowactivate "$WIN"; fi
  expect_box_kept "the launcher's window given the focus while its box is up"
  stop_other
done
stop_wm
