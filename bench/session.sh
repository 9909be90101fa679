# The benchmark scripts' common ground, sourced: an X server of their own and a
# first-edition game folder. Expects WORK (a scratch directory), BUILD and
# die(); starts the server, exports DISPLAY and SDL_AUDIODRIVER, and leaves
# XVFB_PID for the caller's cleanup.

# start_bench_xvfb SCREEN
start_bench_xvfb() {
  # -noreset: a desktop's server runs on between programs; one that resets when
  # its last client leaves starts every run with its keymap compiled afresh.
  Xvfb -displayfd 3 -screen 0 "$1" -dpi 96 -s 0 -nolisten tcp -noreset 3>"$WORK/display" \
    2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.05
  done
  [ -s "$WORK/display" ] || die "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  DISPLAY=":$(head -n1 "$WORK/display")"
  export DISPLAY
  # The launcher's audio goes nowhere, so that no run depends on a sound card;
  # the theme is still decoded and mixed.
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
