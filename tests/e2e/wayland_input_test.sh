#!/usr/bin/env bash
# The input table (input_table.sh) against the Wayland shell under headless
# sway: its pointer (the test's own), its virtual keyboard (wtype), the focus
# moved by changing workspace.
# Usage: wayland_input_test.sh LAUNCHER ASSETS_DIR WL_POINTER
set -euo pipefail
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
WL_POINTER=$(realpath "$3")
# shellcheck source=sway.sh
source "$(dirname "$0")/sway.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"
# shellcheck source=wayland_window.sh
source "$(dirname "$0")/wayland_window.sh"
# shellcheck source=input_table.sh
source "$(dirname "$0")/input_table.sh"

# Under AddressSanitizer: the launcher ends with _exit, so no leak is ever
# reported for it, and the slow unwinder sway.sh asks for would take seconds
# over the keymap each new virtual keyboard brings.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=1

# sway has no touch screen to give, and the tests' pads live in one process.
INPUT_CANNOT="tap cancel-touch pad"

declare -A HOLDING=()

drive_start() {
  start_launcher "$1" /usr/bin:/bin
  # sway lists the window before its first frame shows: input waits for it.
  for _ in $(seq 100); do
    capture_window "$WORK/shown.png"
    [ "$(identify -format %k "$WORK/shown.png")" -gt 2 ] && return
    sleep 0.1
  done
  fail "the window never showed its picture"
}
drive_click() {
  if [ "$1" = ok ]; then
    local x y w h
    capture_window "$WORK/ok.png"
    read -r x y w h < <(find_panel "$WORK/ok.png") || fail "no box to click OK on"
    # OK sits centred at the box's foot.
    click_at $((WIN_X + x + w / 2)) $((WIN_Y + y + h - 24))
  else
    click "$1"
  fi
}
drive_press() {
  local x y
  read -r x y <<<"${AT[$1]}"
  pointer press $((WIN_X + x)) $((WIN_Y + y))
}
drive_release() {
  local x y
  read -r x y <<<"${AT[$1]}"
  pointer release $((WIN_X + x)) $((WIN_Y + y))
}
drive_key() {
  wtype -k "$1"
}
# A key held by a virtual keyboard of its own, until that keyboard goes.
drive_down() {
  wtype -P "$1" -s 86400000 {POINTER_IN}>&- {POINTER_OUT}<&- &
  HOLDING[$1]=$!
  sleep 0.2
}
drive_up() {
  wtype -p "$1"
  end_process "${HOLDING[$1]}"
  unset "HOLDING[$1]"
}
drive_focus_away() {
  swaymsg -q workspace 2
  sleep 0.2
}
drive_focus_back() {
  swaymsg -q workspace 1
  sleep 0.2
}
drive_box() {
  wait_for_panel "$WORK/box.png" || fail "no box; $(cat "$WORK/launcher.log")"
}
drive_no_box() {
  wait_for_no_panel || fail "the box is still there"
}
drive_end() {
  wtype -k Escape
  expect_exit_0 "Escape to end"
}

start_sway
GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe
make_stub "$GAME/dvremar.exe"
make_stub "$GAME/dvupdate.exe"
run_input_table "$GAME"
