#!/usr/bin/env bash
# The Linux archive's launcher in the distribution chroot ROOT, under the
# host's Xvfb: in a first edition's game folder, its window as the build
# machine draws it, the box for a missing dvconfig.exe, and Play Game.
# Usage: distro_x11.sh ROOT ARCHIVE
set -euo pipefail
ROOT=$(realpath "$1")
ARCHIVE=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/xvfb.sh
source "$here/../e2e/xvfb.sh"
# shellcheck source=../e2e/launcher.sh
source "$here/../e2e/launcher.sh"
# shellcheck source=distro_common.sh
source "$here/distro_common.sh"

GAME=$WORK/game
unpack_into_game_folder "$ARCHIVE" "$GAME"
make_stub "$GAME/dvremar.exe"
start_xvfb

# The build machine's picture: the same launcher on the host, same display.
start_launcher "$GAME"
capture_settled "$WORK/host.png" import -window "$WIN"
click exit
expect_exit_0 "Exit on the host"

LAUNCH_WITH=("$here/../../scripts/distro-chroot.sh" "$ROOT" --bind "$WORK" --)
start_launcher "$GAME"
size=$(window_size "$WIN")
[ "$size" = 800x598 ] || fail "$DISTRO X11: the window is $size, not 800x598"
expect_picture_soon "$WORK/host.png" "$WORK/chroot.png" "$DISTRO X11: the window" import -window "$WIN"
echo "PASS: $DISTRO X11: the window is 800x598 and shows what it does on the build machine"

click configure
box=$(wait_for_window "DvRemar Config Executable Error") ||
  fail "$DISTRO X11: Configure Game without dvconfig.exe: no box; $(cat "$WORK/launcher.log")"
# Centred across the window (and a third of the way down, as desktops place boxes).
read -r box_x box_w < <(xwininfo -id "$box" |
  awk '/Absolute upper-left X:/ {x=$4} /^  Width:/ {w=$2} END {print x, w}')
offset=$((2 * box_x + box_w - (2 * WIN_X + 800)))
[ "${offset#-}" -le 2 ] ||
  fail "$DISTRO X11: the box is not centred on the window (box at x $box_x, width $box_w; window at x $WIN_X)"
dismiss_box "$box"
expect_running "$DISTRO X11: box closed"
echo "PASS: $DISTRO X11: Configure Game without dvconfig.exe shows its box centred on the window, and Return closes it"

click play
wait_for_records 1 "$DISTRO X11: Play Game"
expect_record "dvremar.exe 0" "$DISTRO X11: Play Game"
expect_exit_0 "$DISTRO X11: Play Game"
echo "PASS: $DISTRO X11: Play Game starts the game and the launcher ends with status 0"
