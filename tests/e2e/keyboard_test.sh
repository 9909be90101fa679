#!/usr/bin/env bash
# The launcher worked from the keyboard under Xvfb: Down and Tab move a focus
# over the commands, Return runs the focused one, Escape runs Exit; the focus
# shows (underlined) only once a key was pressed.
# Usage: keyboard_test.sh LAUNCHER ASSETS_DIR
set -euo pipefail
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=launcher.sh
source "$(dirname "$0")/launcher.sh"

# Typed wherever the keyboard's focus is, the pointer away from the window:
# with no window manager, the window takes the focus itself when it shows.
keys() {
  xdotool mousemove 0 0 key --delay 50 "$@"
}

start_xvfb
GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe
make_stub "$GAME/dvremar.exe"
make_stub "$GAME/dvupdate.exe"

start_launcher "$GAME"
import -window "$WIN" "$WORK/before.png"
keys Down Tab Return
wait_for_records 1 "Down, Tab, Return"
expect_record "dvupdate.exe 0" "Down, Tab, Return"
import -window "$WIN" "$WORK/focused.png"
compare -metric AE "$WORK/before.png" "$WORK/focused.png" null: 2>/dev/null &&
  fail "the focus on Update Game is not shown"
keys Escape
expect_exit_0 "Escape"
echo "PASS: Down and Tab move the focus to Update Game, Return starts dvupdate.exe, Escape ends the launcher"

: >"$RECORD"
start_launcher "$GAME"
keys Return
wait_for_records 1 "Return at once"
expect_record "dvremar.exe 0" "Return at once"
expect_exit_0 "Return at once: Play Game"
echo "PASS: Return at once runs Play Game, where the focus starts"
