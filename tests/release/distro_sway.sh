#!/usr/bin/env bash
# The Linux archive's launcher in the distribution chroot ROOT, under the
# host's headless sway with its output at SCALE: in a first edition's game
# folder, its window 800x598 on the layout and drawn at the output's pixels
# as the build machine draws it, the box drawn in it for a missing
# dvconfig.exe where the build machine draws it (centred) until Return
# closes it, and Play Game.
# Usage: distro_sway.sh ROOT ARCHIVE WL_POINTER SCALE
ROOT=$(realpath "$1")
ARCHIVE=$(realpath "$2")
WL_POINTER=$(realpath "$3")
SCALE=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/sway.sh
source "$here/../e2e/sway.sh"
# shellcheck source=../e2e/game.sh
source "$here/../e2e/game.sh"
# shellcheck source=distro_common.sh
source "$here/distro_common.sh"

# Starts the launcher in folder $1 (under the command given after it) and
# sets WIN_X WIN_Y WIN_W WIN_H to its window's place on the layout.
start_launcher() {
  local dir=$1
  shift
  (cd "$dir" && PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy \
    exec "$@" ./launcher {POINTER_IN}>&- {POINTER_OUT}<&- 2>"$WORK/launcher.log") &
  LAUNCHER_PID=$!
  read -r WIN_X WIN_Y WIN_W WIN_H < <(wait_for_window z) ||
    fail "$WHAT: no window appeared: $(cat "$WORK/launcher.log")"
}

click() {
  local x y
  read -r x y <<<"${AT[$1]}"
  click_at $((WIN_X + x)) $((WIN_Y + y))
}

# Label centres in the client area, as in tests/e2e/launcher.sh.
declare -A AT=([play]="100 452" [configure]="100 477" [exit]="96 520")

capture_window() {
  grim -g "$WIN_X,$WIN_Y ${WIN_W}x$WIN_H" "$1"
}

GAME=$WORK/game
unpack_into_game_folder "$ARCHIVE" "$GAME"
make_stub "$GAME/dvremar.exe"
start_sway "$SCALE"

# The build machine's picture: the same launcher on the host, same output.
WHAT="host at scale $SCALE"
start_launcher "$GAME"
capture_settled "$WORK/host.png" capture_window
click configure
capture_settled "$WORK/host-box.png" capture_window
compare -metric AE "$WORK/host.png" "$WORK/host-box.png" null: 2>/dev/null &&
  fail "$WHAT: Configure Game without dvconfig.exe drew no box"
wtype -k Return
expect_picture_soon "$WORK/host.png" "$WORK/host-closed.png" "$WHAT: the box closed" capture_window
click exit
expect_exit_0 "$WHAT: Exit"
want="$((800 * SCALE))x$((598 * SCALE))"
have=$(identify -format '%wx%h' "$WORK/host.png")
[ "$have" = "$want" ] || fail "$WHAT: the window is drawn at $have pixels, not $want"

WHAT="$DISTRO sway at scale $SCALE"
start_launcher "$GAME" "$here/../../scripts/distro-chroot.sh" "$ROOT" --bind "$WORK" --
[ "${WIN_W}x$WIN_H" = 800x598 ] || fail "$WHAT: the window is ${WIN_W}x$WIN_H on the layout, not 800x598"
expect_picture_soon "$WORK/host.png" "$WORK/chroot.png" "$WHAT: the window" capture_window
echo "PASS: $WHAT: the window is 800x598 on the layout, drawn at $want pixels as on the build machine"

click configure
expect_picture_soon "$WORK/host-box.png" "$WORK/chroot-box.png" "$WHAT: the box" capture_window
wtype -k Return
expect_picture_soon "$WORK/host.png" "$WORK/chroot-closed.png" "$WHAT: the box closed" capture_window
expect_running "$WHAT: the box closed"
echo "PASS: $WHAT: Configure Game without dvconfig.exe draws its box where the build machine does, and Return closes it"

click play
wait_for_records 1 "$WHAT: Play Game"
expect_record "dvremar.exe 0" "$WHAT: Play Game"
expect_exit_0 "$WHAT: Play Game"
echo "PASS: $WHAT: Play Game starts the game and the launcher ends with status 0"
