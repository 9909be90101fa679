#!/usr/bin/env bash
# The real launcher as the one program of a kiosk compositor (cage, headless),
# which gives it the whole output, 1280x720: the design drawn scaled to fit
# (720/598), centred, black on either side, and nothing on standard error.
# cage offers screen capture (grim) but no virtual pointer, so no clicks.
# Usage: cage_test.sh LAUNCHER ASSETS_DIR SCREENSHOT
LAUNCHER=$(realpath "$1")
ASSETS=$(realpath "$2")
SCREENSHOT=$(realpath "$3")
# shellcheck source=cage.sh
source "$(dirname "$0")/cage.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"

GAME=$WORK/game
make_game_folder "$GAME" dvremar.exe
# Where cage offers both, the launcher is a Wayland client: it draws.
start_cage_with_launcher "$GAME"
capture_drawn "$WORK/shot.png"
[ -s "$LAUNCHER_LOG" ] && fail "the launcher said: $(cat "$LAUNCHER_LOG")"
echo "PASS: in cage the launcher draws as a Wayland client and says nothing on standard error"
stop_session

# Asked for X11, on cage's Xwayland: the launcher's own X11 window, given the
# whole output.
LAUNCHER_ENV=(SDL_VIDEODRIVER=x11)
start_cage_with_launcher "$GAME"
capture_drawn "$WORK/shot.png"
read -r out_w out_h < <(identify -format '%w %h\n' "$WORK/shot.png")
[ "${out_w}x$out_h" = 1280x720 ] || fail "cage's output is ${out_w}x$out_h, not 1280x720"
[ -s "$LAUNCHER_LOG" ] && fail "the launcher said: $(cat "$LAUNCHER_LOG")"
echo "PASS: in cage the X11 launcher says nothing on standard error"

# min(1280/800, 720/598): the height decides.
"$SCREENSHOT" 1 "$WORK/scaled.png" "$(awk 'BEGIN {printf "%.17g", 720 / 598}')"
read -r w h < <(identify -format '%w %h\n' "$WORK/scaled.png")
convert "$WORK/scaled.png" -background black \
  -extent "1280x720-$(((1280 - w) / 2))-$(((720 - h) / 2))" "$WORK/expected.png"
capture_launcher_window "$WORK/window.png"
expect_picture "$WORK/expected.png" "$WORK/window.png" "in cage"
echo "PASS: in cage the design is drawn scaled to ${w}x$h and centred on the 1280x720 output"
