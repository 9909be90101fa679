# The benchmark scripts' common ground, sourced: a scratch directory WORK and
# an X server of their own (the end-to-end tests' helpers, removed and ended on
# exit), and first-edition game folders. Expects BUILD and ROOT.
# shellcheck source=tests/e2e/xvfb.sh
. "$ROOT/tests/e2e/xvfb.sh"

note() { echo "$(basename "$0" .sh): $*" >&2; }
die() {
  note "$*"
  exit 1
}

# start_bench_xvfb SIZE: a 96 DPI screen that never blanks; exports DISPLAY,
# and SDL_AUDIODRIVER=dummy: the launcher's audio goes nowhere, so that no run
# depends on a sound card, while the theme is still decoded and mixed.
start_bench_xvfb() {
  start_xvfb "$1" -dpi 96 -s 0
  export SDL_AUDIODRIVER=dummy
}

# make_game_folder LAUNCHER FOLDER: the launcher in a first-edition game folder,
# with a stub configuration tool and a 7 s theme, longer than the launcher's.
make_game_folder() {
  mkdir -p "$2/launch_res"
  cp "$1" "$2/launcher"
  : >"$2/dvremar.exe"
  cp "$BUILD/bench/stamp" "$2/dvconfig.exe"
  [ -s "$WORK/theme.mp3" ] || {
    sox -q -n -r 44100 -c 2 "$WORK/theme.wav" synth 7 sine 440 vol 0.3
    lame --quiet "$WORK/theme.wav" "$WORK/theme.mp3"
  }
  cp "$WORK/theme.mp3" "$2/launch_res/dvremar1.mp3"
}
