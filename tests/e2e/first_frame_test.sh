#!/usr/bin/env bash
# On X11 the window's first frame needs no SDL: the launcher first calls SDL
# (and so loads it) when SDL takes the window over, with the frame already
# put, in either edition's folder and on a scaled desktop. gdb stops the real
# launcher at the first SDL function it looks up.
# Usage: first_frame_test.sh LAUNCHER ASSETS_DIR
LAUNCHER=$1
ASSETS=$2
export LAUNCHER ASSETS
# shellcheck source=xvfb.sh
source "$(dirname "$0")/xvfb.sh"
# shellcheck source=game.sh
source "$(dirname "$0")/game.sh"

start_xvfb
first_sdl_call() {
  (cd "$1" && SDL_AUDIODRIVER=dummy timeout 60 gdb -q -batch -ex 'set pagination off' \
    -ex 'break sdl_backend::sdlFunction' -ex run -ex bt -ex kill ./launcher 2>&1)
}

make_game_folder "$WORK/first" dvremar.exe
make_game_folder "$WORK/second"
for case in "first 96" "second 96" "first 192"; do
  read -r edition dpi <<<"$case"
  echo "Xft.dpi: $dpi" | xrdb -merge
  trace=$(first_sdl_call "$WORK/$edition")
  grep -q '^#0 .*sdl_backend::sdlFunction' <<<"$trace" ||
    fail "$edition edition, Xft.dpi $dpi: the launcher never called SDL: $trace"
  grep -q 'SdlRuntime::takeOverXlibWindow' <<<"$trace" ||
    fail "$edition edition, Xft.dpi $dpi: SDL called before the first frame was up: $(grep '^#' <<<"$trace")"
  echo "PASS: $edition edition, Xft.dpi $dpi: SDL first called as it takes the window over"
done
