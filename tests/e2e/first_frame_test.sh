#!/usr/bin/env bash
# On X11 the window's first frame needs no SDL: the launcher first calls SDL
# (and so loads it) when SDL takes the window over, with the frame already
# put, in either edition's folder and on a scaled desktop; input that comes
# before SDL has the window is answered. gdb stops the real launcher at the
# first SDL function it looks up.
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

# Runs the first edition's launcher under gdb, held at its first SDL call (its
# window shown, SDL on its way) for the gdb commands given, then let go: a
# click on Exit or Escape made meanwhile must end it with status 0, or gdb's
# continue never returns.
POINT_AT_EXIT="shell xdotool search --name '^z\$' mousemove --window %1 96 520"
expect_ends_when_held() {
  local what=$1 out command commands=()
  shift
  for command in "$@"; do commands+=(-ex "$command"); done
  out=$(cd "$WORK/first" && SDL_AUDIODRIVER=dummy timeout 20 gdb -q -batch -ex 'set pagination off' \
    -ex 'break sdl_backend::sdlFunction' -ex run -ex delete "${commands[@]}" -ex continue \
    ./launcher 2>&1)
  grep -q 'exited normally' <<<"$out" || fail "$what: the launcher did not end: $out"
  echo "PASS: $what ends the launcher"
}

# A click or a key while SDL is on its way is answered once SDL has the window.
echo "Xft.dpi: 96" | xrdb -merge
for input in "mousemove --window %1 96 520 click 1" "key Escape"; do
  expect_ends_when_held "Exit by \"xdotool $input\" before SDL took the window" \
    "shell xdotool search --name '^z\$' $input"
done

# The pointer brought over Exit while SDL is on its way, and clicked only once
# SDL has the window (held as the controllers start): SDL knows where it is.
expect_ends_when_held "a click on Exit, pointed at before SDL took the window and made after" \
  "$POINT_AT_EXIT" 'break sdl_backend::GameControllers::start' continue delete 'shell xdotool click 1'

# A click held down across the hand-over, released once SDL has the window:
# pressed while the Xlib connection takes the buttons (the launcher held at
# its first SDL call), or while neither connection does (held as SDL is about
# to take them). It still counts: SDL takes no release of a press it did not see.
for pressed_at in "sdlFunction" "selectTakenWindowEvents 1"; do
  read -r function skip <<<"$pressed_at"
  expect_ends_when_held "a click on Exit pressed at $function, released once SDL has the window," \
    "$POINT_AT_EXIT" "break sdl_backend::$function" "ignore 2 ${skip:-0}" continue delete \
    'shell xdotool mousedown 1' 'break sdl_backend::GameControllers::start' continue delete \
    'shell xdotool mouseup 1'
done
